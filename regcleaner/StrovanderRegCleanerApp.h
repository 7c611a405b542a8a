#pragma once
// The cleaner program: shows its dialog modally and ends when the dialog closes.
class CStrovanderRegCleanerApp
{
public:
    // Needs the QApplication. Returns false: the program ends after the dialog.
    bool InitInstance();
};
