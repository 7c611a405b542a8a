#pragma once
// The cleaner's application icon, drawn in code so that it needs no image plugin.
#include <QIcon>

QIcon MakeCleanerIcon();
