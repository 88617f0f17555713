#include "network/bus_table.hpp"
