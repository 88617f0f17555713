// busroute: answers fewest-stops route questions about a city's bus network.
int main() { return 0; }
