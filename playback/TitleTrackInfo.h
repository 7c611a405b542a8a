#pragma once
// The working record of one title track while the Title Track Settings dialog runs: a copy of the
// track's kind, name, title region, motion, fades and lane height, with the track it came from.
//
// The dialog edits records only; the project is written once, after OK (CTitleTrackApplier). The
// track pointer only observes and is never followed by the dialog: it names the track the record
// writes back to, and is none for a track added in the dialog.
//
// Regions are in output pixels. A region on the screen is at least kMinRegionSize in each direction
// and lies wholly on it; NormalizeRegions brings records read from a project to that form where it
// can do so without laying one region over another.
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class CTrack;

class CTitleTrackInfo
{
public:
    static constexpr quint32 kMovingTitle = 0x40010;
    static constexpr quint32 kSlideShow = 0x40020;
    // The most title tracks a project takes through the dialog.
    static constexpr int kMaxTitleTracks = 8;
    // The smallest width and height of a region, output pixels.
    static constexpr int kMinRegionSize = 16;
    // Moving-title speed, pixels per field.
    static constexpr double kMinSpeed = 0.01;
    static constexpr double kMaxSpeed = 100.0;
    static constexpr int kDefaultTrackHeight = 48;

    // Stores the values; has clips false, track height 48.
    CTitleTrackInfo(quint32 kind, CTrack* track, const QString& name, int direction, int precision, int left,
                    int top, int width, int height, double speed, double fadeIn, double fadeOut);
    virtual ~CTitleTrackInfo();
    CTitleTrackInfo(const CTitleTrackInfo&) = default;
    CTitleTrackInfo& operator=(const CTitleTrackInfo&) = default;

    // The record of a title track: every setting copied, has clips when it holds a clip.
    static std::unique_ptr<CTitleTrackInfo> FromTrack(CTrack& track);

    bool IsMovingTitle() const { return m_nKind == kMovingTitle; }
    bool IsSlideShow() const { return m_nKind == kSlideShow; }
    QRect GetRegion() const { return QRect(m_nLeft, m_nTop, m_nWidth, m_nHeight); }
    void SetRegion(const QRect& region);
    // Strict overlap: regions that only touch do not overlap, an empty region overlaps nothing.
    static bool RegionsOverlap(const QRect& a, const QRect& b);
    bool OverlapsRegionOf(const CTitleTrackInfo& other) const
    {
        return RegionsOverlap(GetRegion(), other.GetRegion());
    }

    // Each region raised to the minimum size and held on the screen, in record order, wherever that
    // lays it over no region it did not already overlap; a region that cannot be so placed keeps its
    // values (it can still be selected and moved).
    static void NormalizeRegions(const std::vector<std::unique_ptr<CTitleTrackInfo>>& records, int screenWidth,
                                 int screenHeight);
    // The region held on a screen of that size with the minimum size (what NormalizeRegions tries).
    static QRect HeldOnScreen(const QRect& region, int screenWidth, int screenHeight);

    quint32 m_nKind = kMovingTitle;
    CTrack* m_pTrack = nullptr; // observed; none for a track added in the dialog
    QString m_strName;
    bool m_bHasClips = false;   // then neither deleted nor changed in kind
    int m_nDirection = 0;       // 0 "To Left", 1 "To Right", 2 "To Up", 3 "To Down"
    int m_nPrecision = 0;       // 0 "Lowest" to 3 "Highest"
    int m_nLeft = 0;
    int m_nTop = 0;
    int m_nHeight = 0;
    int m_nWidth = 0;
    double m_dSpeed = 1.0;      // pixels per field
    int m_nTrackHeight = kDefaultTrackHeight;
    double m_dFadeIn = 0.0;     // ms, slide shows
    double m_dFadeOut = 0.0;
};

// The dialog's records, in the order the title tracks will have.
using TitleTrackRecords = std::vector<std::unique_ptr<CTitleTrackInfo>>;
