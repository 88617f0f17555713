#include "containers/jrb.hpp"
