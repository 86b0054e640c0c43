#include "ui/context.hpp"
