/*
 * Defines the one global QPoint, g_ptCommandPoint, which starts at (0, 0).
 */
#include "model/CommandPoint.h"

QPoint g_ptCommandPoint;
