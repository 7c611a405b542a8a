/*
 * Holds the single definition of the shared command pointer position.
 */
#include "model/commands/CommandPoint.h"

QPoint g_ptCommandPoint;
