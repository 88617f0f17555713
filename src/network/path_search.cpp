#include "network/path_search.hpp"
