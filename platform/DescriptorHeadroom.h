#pragma once
// Whether the process can still open files: a window, a dialog or a message box needs a few
// descriptors of its own (the window system, fonts), and one drawn when none is left never appears
// while its modal loop holds the program.

// At least count more descriptors can be opened now (each is tried and closed again).
bool HasDescriptorHeadroom(int count);
