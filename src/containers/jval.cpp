#include "containers/jval.hpp"
