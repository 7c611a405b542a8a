#pragma once
// One user time mark on the time ruler: a named position with a description, a kind and the colour
// in which the ruler draws it. Marks live only while the program runs.
#include <QBrush>
#include <QColor>
#include <QString>

class CUMark
{
public:
    // Kinds with their own colours; every other kind uses the general colour.
    static constexpr int kKindActive = 1;
    static constexpr int kKindExportSeparator = 12;
    static constexpr int kKindStopPlayback = 13;

    CUMark() = default;
    explicit CUMark(double position) : m_dPosition(position) {}
    // Copies position, name, description, kind, colour and the same shared brush.
    CUMark(const CUMark& other) = default;
    CUMark& operator=(const CUMark&) = delete;
    ~CUMark() = default;

    // 0x800080 for kind 12, 0x0000FF for kind 13, 0x808000 otherwise (0x00BBGGRR).
    static QColor ColorForKind(int kind);
    // Sets the kind and the colour that goes with it.
    void SetKind(int kind);

    // Name and description of the n-th mark made on the ruler: "Time Line Mark %d".
    static QString DefaultName(int number);

    double m_dPosition = 0.0; // ms
    QString m_strName;
    QString m_strDescription; // "Comments"; the ruler's tooltip for the mark
    int m_nKind = kKindActive;
    QColor m_color = ColorForKind(kKindActive);
    // Fills the flag; a shared drawing object that lives until exit. Never created or deleted here.
    const QBrush* m_pBrush = nullptr;
};
