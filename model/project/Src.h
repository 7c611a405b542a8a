#pragma once
// One source media file of the clip collection: a movie (AVI or WAV), a still picture or a live input.
//
// The document owns the sources; clips point to them without owning them. A source is identified by
// its full path, compared with case.
#include <QString>
#include <QtGlobal>

class CSrc
{
public:
    // Stream bits and kind bits of m_nKind.
    static constexpr quint32 kAlphaVideo = 0x1;
    static constexpr quint32 kVideo = 0x2; // also every still picture
    static constexpr quint32 kAudio = 0x4;
    static constexpr quint32 kMovie = 0x10000; // AVI or WAV; without it a still picture
    static constexpr quint32 kLive = 0x20000;

    CSrc() = default;
    CSrc(const QString& fullPath, const QString& fileName);
    ~CSrc();
    CSrc(const CSrc&) = delete;
    CSrc& operator=(const CSrc&) = delete;

    // Whether this source stands for the file at that path (case-sensitive, as sources are found).
    bool IsSameFile(const QString& fullPath) const { return m_strPath == fullPath; }

    QString GetDurationText() const; // compact time text of the duration
    QString GetUsageText() const;    // "%d" of the use count
    QString GetSizeText() const;     // "%d Kb" above 1023 bytes, else "%d Bytes"
    QString GetKindText() const;     // type text from the name's extension
    // Sort keys from the "dd/mm/YYYY HH:MM:SS" modified text; a missing character counts as 0.
    int GetModifiedDay() const;
    int GetModifiedMonth() const;
    int GetModifiedYear() const;

    bool IsMovie() const { return (m_nKind & kMovie) != 0; }
    bool IsLive() const { return (m_nKind & kLive) != 0; }

    QString m_strName;         // file name shown in the clip list
    QString m_strPath;         // full path; the key by which sources are found
    QString m_strModified;     // dd/mm/YYYY HH:MM:SS
    quint32 m_nSize = 0;       // bytes
    quint32 m_nKind = 0;       // stream bits and kind bits above
    double m_dDuration = 0.0;  // ms; 0 for still pictures
    int m_nUseCount = 0;       // clips that use the source, kept by the editing operations and the loader
    int m_nIcon = -1;          // shell icon index, -1 until known
    int m_nWidth = 0;          // frame size, pixels
    int m_nHeight = 0;
    int m_nSaveNumber = -1;    // only while saving and loading a project
    QString m_strRelativePath; // path as read from a project file, only while loading
};
