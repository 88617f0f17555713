#include "containers/memory.hpp"
