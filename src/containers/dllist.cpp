#include "containers/dllist.hpp"
