#include "network/graph.hpp"
