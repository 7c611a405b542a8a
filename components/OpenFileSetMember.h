#pragma once
// An object that holds a media file open and can let it go while idle: it closes the file (and
// whatever reads it) when its open-file set needs the room, and opens it again by itself the next
// time it needs it. Components that can be asked for this implement it beside their own interface.
class COpenFileSet;

class IOpenFileSetMember
{
public:
    virtual ~IOpenFileSetMember() = default;

    // From now on the object's open file counts in the set (not owned; it tells the object when it
    // goes). Called before the file is opened.
    virtual void JoinOpenFileSet(COpenFileSet& set) = 0;
    // The set needs room, or the owner has no more use for the file: close it now; the next
    // operation that reads the file opens it again.
    virtual void CloseIdleFile() = 0;
    // The set goes: the object counts in none from now on.
    virtual void LeaveOpenFileSet() = 0;
};
