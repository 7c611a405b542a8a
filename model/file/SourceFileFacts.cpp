/*
 * Builds the dialog's texts for one source. The path, size, modified time and frame size come from
 * the CSrc fields that probing filled. Only a movie is opened again, by a player made just for
 * this read, and its stream info fills the duration, rate and sample texts. Read first sets every
 * field to a fallback and overwrites it only with what the player gave, so each early return still
 * leaves complete texts. FrameCount and FrameSeconds use the same rate, so the preview's frame n
 * maps back to a time inside that frame.
 */
#include "model/file/SourceFileFacts.h"

#include "components/ComponentFactory.h"
#include "components/MediaLimits.h"
#include "components/QelMovieAudioFormat.h"
#include "components/QelPlayMovie.h"
#include "model/project/Src.h"
#include "model/project/TimeBase.h"

#include <cmath>
#include <limits>

namespace {

const QString kNoInfo = QStringLiteral("No info");
const QString kNoVideo = QStringLiteral("No video");
const QString kNoAudio = QStringLiteral("No audio");

// A non-finite number from a component becomes 0, so later products and formats never carry NaN or
// infinity into a text.
double Finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// A value a component gave, truncated to a whole number that an int holds.
int Truncated(double value)
{
    // For example, 44100.9 gives 44100, 3e10 gives the int maximum and NaN gives 0, so the cast
    // below never goes out of range.
    if (!std::isfinite(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(whole);
}

struct MovieInfo
{
    int streamFlags = 0;
    int width = 0;
    int height = 0;
    double videoDurationS = 0.0;
    double fps = 0.0;
    double audioDurationS = 0.0;
    double sampleRateHz = 0.0;
    int bitsPerSample = 0;
};

bool ReadMovieInfo(const QString& path, MovieInfo& info)
{
    std::shared_ptr<IQelPlayMovie> movie;
    if (CoCreateInstance(ClassId::QelPlayMovie, movie) != S_OK || !movie)
        return false;
    if (movie->OpenFile(path) != S_OK)
        return false;
    if (movie->GetMovieInfo(0, &info.streamFlags, &info.width, &info.height, &info.videoDurationS, &info.fps,
                            &info.audioDurationS, &info.sampleRateHz)
        != S_OK)
        return false;
    info.videoDurationS = Finite(info.videoDurationS);
    info.fps = Finite(info.fps);
    info.audioDurationS = Finite(info.audioDurationS);
    info.sampleRateHz = Finite(info.sampleRateHz);
    // The sample size is the audio format's, when the player tells it.
    if (auto format = std::dynamic_pointer_cast<IQelMovieAudioFormat>(movie)) {
        int bits = 0;
        if (format->GetAudioFormat(nullptr, &bits) == S_OK && bits > 0)
            info.bitsPerSample = bits;
    }
    return true;
}

} // namespace

int CSourceFileFacts::FrameCount(double durationS, double framesPerSecond)
{
    if (!std::isfinite(durationS) || !std::isfinite(framesPerSecond) || durationS <= 0.0 || framesPerSecond <= 0.0)
        return 0;
    // Rounded half up: 10 s at 25 fps gives floor(250.5) = 250. 0.01 s at 25 fps gives floor(0.75)
    // = 0, which is raised to 1 because any length has a frame.
    const double frames = std::floor(durationS * framesPerSecond + 0.5);
    if (frames >= double(kMaxFrameCount))
        return kMaxFrameCount;
    return frames < 1.0 ? 1 : int(frames);
}

double CSourceFileFacts::FrameSeconds(int frame) const
{
    if (framesPerSecond <= 0.0 || frame < 0)
        return 0.0;
    // Frame 0 at 25 fps is 0.5 / 25 = 0.02 s, the middle of its 40 ms interval, so a small error
    // either way still lands in that frame.
    return (double(frame) + 0.5) / framesPerSecond;
}

CSourceFileFacts CSourceFileFacts::Read(const CSrc& source)
{
    CSourceFileFacts facts;
    facts.path = source.m_strPath;
    facts.fileSize = source.GetSizeText();
    facts.modified = source.m_strModified;
    // Alpha video counts as video for the size texts; sound with neither kind of video sets
    // soundOnly.
    const bool video = (source.m_nKind & (CSrc::kAlphaVideo | CSrc::kVideo)) != 0;
    const bool audio = (source.m_nKind & CSrc::kAudio) != 0;
    facts.frameWidth = video ? QString::asprintf("%d pixels.", source.m_nWidth) : QStringLiteral("No width");
    facts.frameHeight = video ? QString::asprintf("%d pixels.", source.m_nHeight) : QStringLiteral("No height");
    facts.soundOnly = audio && !video;

    facts.videoDuration = facts.frameRate = kNoVideo;
    facts.audioDuration = facts.audioRatio = facts.audioBits = kNoAudio;
    // A non-movie keeps the fallback texts. Only the plain video bit gives a still preview, so an
    // alpha-only source gets none.
    if (!source.IsMovie()) {
        if (source.m_nKind & CSrc::kVideo)
            facts.preview = Preview::StillPicture;
        return facts;
    }

    MovieInfo info;
    // A failed open or query replaces all five stream fallbacks with "No info", while the path,
    // size and modified texts remain.
    if (!ReadMovieInfo(source.m_strPath, info)) {
        facts.videoDuration = facts.frameRate = kNoInfo;
        facts.audioDuration = facts.audioRatio = facts.audioBits = kNoInfo;
        return facts;
    }
    if (video) {
        facts.frameRate = QString::asprintf("%5.3f frames / second", info.fps);
        // Seconds are turned into milliseconds for the time formatter.
        facts.videoDuration = FormatTimeTextCompact(info.videoDurationS * 1000.0);
        // Frames can be shown when the player decodes the video and its frames have a size a buffer
        // may take.
        const bool decodable = (info.streamFlags & (kMovieStreamVideo | kMovieStreamJpegVideo)) != 0
                               && MediaLimits::BufferSize(info.width, info.height, 3) > 0;
        const int frames = FrameCount(info.videoDurationS, info.fps);
        // Both conditions are needed. A decodable stream with a zero duration or rate gives no
        // frames, and the preview stays None.
        if (decodable && frames > 0) {
            facts.preview = Preview::MovieFrames;
            facts.frameCount = frames;
            facts.framesPerSecond = info.fps;
        }
    }
    if (audio) {
        facts.audioDuration = FormatTimeTextCompact(info.audioDurationS * 1000.0);
        facts.audioRatio = QString::asprintf("%d Hz", Truncated(info.sampleRateHz));
        facts.audioBits = info.bitsPerSample > 0 ? QString::asprintf("%d", info.bitsPerSample) : kNoInfo;
    }
    return facts;
}
