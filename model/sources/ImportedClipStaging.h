#pragma once
// Where AddImportedClip hands what it makes for one clip of a foreign project: the importer keeps
// the sources and stages the clips under their foreign tracks until it converts them.
#include <QString>

#include <memory>

class CFilm;
class CSrc;

class IImportedClipStaging
{
public:
    virtual ~IImportedClipStaging() = default;
    // The source the staging holds already for the file at path (made for an earlier clip), which
    // the next clip of that file uses without probing the file again; nullptr when it holds none.
    virtual CSrc* FindImportedSource(const QString& path) const
    {
        (void)path;
        return nullptr;
    }
    // The source made for the clip's file; the importer owns it from now on and returns it (it stays
    // valid while the importer holds it).
    virtual CSrc* AddImportedSource(std::unique_ptr<CSrc> source) = 0;
    // A clip staged under its foreign track (0 or more); the importer owns it. A clip it does not
    // keep it destroys, which takes it out of its partner's links.
    virtual void StageAudioClip(int foreignTrack, std::unique_ptr<CFilm> clip) = 0;
    virtual void StageVideoClip(int foreignTrack, std::unique_ptr<CFilm> clip) = 0;
};
