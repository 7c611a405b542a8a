#pragma once
// How a long import tells how far it has come and hears that the user wants it stopped. The
// shell puts a progress dialog with a Cancel button behind it; the import knows no widget, and
// without one it simply runs to its end.
//
// The import calls Advance between its steps, from the thread it runs on, and Finish once the
// part that can be stopped is over (what follows is short, or waits for the user anyway).
class IImportProgress
{
public:
    virtual ~IImportProgress() = default;
    // done of total steps are finished. False: the user asked to stop; the import then leaves
    // everything as it was before it started.
    virtual bool Advance(int done, int total) = 0;
    virtual void Finish() = 0;
};
