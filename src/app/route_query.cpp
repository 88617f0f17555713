// route_query: the route query dialogue and the route output.
#include "app/route_query.hpp"

#include <charconv>
#include <string>

#include "app/console_input.hpp"
#include "app/text_output.hpp"
#include "network/path_search.hpp"

namespace {

// Reads an id at a prompt. After a number (in range or not) one more character is taken,
// normally the line end; after an entry that is no number its whole line is dropped, so that
// it is not read again as the next menu choice.
NumberRead readId(std::FILE* input) {
    NumberRead id = readNumber(input);
    if (id.status == NumberStatus::NotNumber) {
        discardLine(input);
    } else if (id.status != NumberStatus::EndOfInput && id.status != NumberStatus::OutputLost) {
        std::getc(input);
    }
    return id;
}

enum class Answer { Station, Menu, EndOfInput, OutputLost };

// Asks for one station id at the prompt. An entry that is no number, or a number that names no
// station (one outside the int range included), prints its message and sends the user back to
// the menu.
Answer askStation(Graph g, std::FILE* input, const char* prompt, const char* notFound, int& id) {
    std::fputs(prompt, stdout);
    NumberRead read = readId(input);
    if (read.status == NumberStatus::EndOfInput) return Answer::EndOfInput;
    if (read.status == NumberStatus::OutputLost) return Answer::OutputLost;
    if (read.status == NumberStatus::NotNumber) {
        std::puts("Input must be a number, not letter.");
        return Answer::Menu;
    }
    if (read.status != NumberStatus::Number || getVertex(g, read.value) == nullptr) {
        std::puts(notFound);
        return Answer::Menu;
    }
    id = read.value;
    return Answer::Station;
}

// How the query ends when an answer names no station.
QueryEnd endWithout(Answer answer) {
    if (answer == Answer::EndOfInput) return QueryEnd::EndOfInput;
    if (answer == Answer::OutputLost) return QueryEnd::OutputLost;
    return QueryEnd::Menu;
}

bool guardStop(const char* message) {
    std::puts(message);
    return false;
}

}  // namespace

// ---- The dialogue --------------------------------------------------------------------------
QueryEnd routeQuery(Graph g, Jrb* table, std::FILE* input, std::vector<int>& path, int& pathCount) {
    std::string stationList;
    return routeQuery(g, table, input, path, pathCount, stationList);
}

QueryEnd routeQuery(Graph g, Jrb* table, std::FILE* input, std::vector<int>& path, int& pathCount,
                    std::string& stationList) {
    if (stationList.empty()) formatVertices(g, stationList);
    writeTexts(stdout, {stationList});

    int source = 0;
    Answer answer = askStation(g, input, "Type in your current location(type id): ",
                               "Your location is not found!", source);
    if (answer != Answer::Station) return endWithout(answer);
    // The destination is asked for only once the source names a station.
    int destination = 0;
    answer =
        askStation(g, input, "Type in your destination(type id): ", "Your destination is not found",
                   destination);
    if (answer != Answer::Station) return endWithout(answer);
    if (source == destination) {
        std::puts("\nYour current location and destination are identical");
        return QueryEnd::Menu;
    }

    pathCount = 0;
    printShortestPath(g, source, destination, pathCount, path);
    return printPath(g, table, pathCount, path) ? QueryEnd::Menu : QueryEnd::Stop;
}

// ---- Route output --------------------------------------------------------------------------
void printVertices(Graph g) {
    std::string list;
    formatVertices(g, list);
    writeTexts(stdout, {list});
}

void formatVertices(Graph g, std::string& list) {
    char id[16];
    for (Jrb* e = g.vertices->next; e != g.vertices; e = e->next) {
        char* idEnd = std::to_chars(id, id + sizeof id, jval_i(e->key)).ptr;
        list.append(id, idEnd).append(" - ").append(jval_s(e->val)).push_back('\n');
    }
}

void printShortestPath(Graph g, int source, int destination, int& pathCount,
                       std::vector<int>& path) {
    fewestStopsRoute(g, source, destination, path);
    pathCount = static_cast<int>(path.size());
    if (pathCount == 0) {
        std::puts("\nGiven source and destination are not connected");
        return;
    }
    for (int i = pathCount - 1; i >= 0; --i)
        std::printf("%d ", path[i]);
    std::putchar('\n');
}

bool printPath(Graph g, Jrb* table, int& pathCount, const std::vector<int>& path) {
    if (pathCount <= 0) return true;
    for (int i = pathCount - 1; i >= 1; --i) {
        const char* name = getVertex(g, path[i]);
        if (name == nullptr) return guardStop("station1 at printPath is null");
        const char* label = getEdgeValue(g, path[i], path[i - 1]);
        if (label == nullptr) return guardStop("Edge value is null");
        Jrb* buses = jrb_find_str(table, label);
        if (buses == nullptr) return guardStop("Edge value is null");
        // A failed write is no guard stop: the check before the next read ends the run.
        if (!writeTexts(stdout, {name, " (", jval_s(buses->val), ") --> "})) return true;
    }
    const char* destination = getVertex(g, path[0]);
    if (destination == nullptr) return guardStop("station1 at printPath is null");
    writeTexts(stdout, {destination, "\n"});
    return true;
}

void printEdges(Graph g) {
    for (Jrb* from = g.vertices->next; from != g.vertices; from = from->next) {
        for (Jrb* to = g.vertices->next; to != g.vertices; to = to->next) {
            const char* label = getEdgeValue(g, jval_i(from->key), jval_i(to->key));
            if (label != nullptr && !writeTexts(stdout, {label, "\n"})) return;
        }
    }
}
