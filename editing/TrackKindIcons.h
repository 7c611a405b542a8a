#pragma once
// The kind icons of the track headers (26 by 24), drawn in code for the icon numbers a track picks
// (CTrack::LoadKindIcon): 151 video, 153 alpha video, 152 B video, 150 audio, 174 titles. The
// background is transparent, so the header's face shows through. Drawn once, kept for the process.
#include <QImage>

class CTrackKindIcons
{
public:
    static constexpr int kVideoIcon = 151;
    static constexpr int kAlphaVideoIcon = 153;
    static constexpr int kBVideoIcon = 152;
    static constexpr int kAudioIcon = 150;
    static constexpr int kTitleIcon = 174;

    // The icon of a number; the video icon for any number that is none of the five.
    static const QImage& Icon(int iconId);
    // A new picture of a number (what Icon keeps).
    static QImage Draw(int iconId);
};
