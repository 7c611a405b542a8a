#pragma once
// Small media files written by the tests themselves: movies by libavformat and libavcodec, pictures
// by QImage, and damaged copies of them. Nothing binary is kept in the repository.
//
// Movie frames are told apart by colour: every frame has a white band of kMarkerRows rows at the
// top (to show which way up it is) and below it the solid colour FrameColour(n) of its number n.
// Pictures are four solid quadrants, PictureColourAt.
#include <QString>

#include <cstdint>
#include <vector>

namespace MediaFixtures {

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr int kMarkerRows = 16;
inline constexpr Rgb kMarkerColour{255, 255, 255};

// Neighbouring frames differ by at least 9 in red and 7 in green.
Rgb FrameColour(int frame);
// The frame of 0..frames-1 whose colour is nearest to c.
int NearestFrame(Rgb c, int frames);
// Largest difference of one channel.
int ColourDistance(Rgb a, Rgb b);

// Quadrants: top left red, top right green, bottom left blue, bottom right yellow.
Rgb PictureColourAt(int x, int y, int width, int height);

// The pixel at (x, y) of packed rows with bytesPerPixel bytes a pixel, the first three R, G, B.
Rgb PixelAt(const std::vector<std::uint8_t>& pixels, int width, int bytesPerPixel, int x, int y);

enum class VideoCodec { None, RawBgr24, Mjpeg, Mpeg4 };

struct MovieSpec
{
    const char* container = "avi"; // an FFmpeg muxer name: "avi", "wav", "matroska"
    VideoCodec video = VideoCodec::RawBgr24;
    int width = 64;
    int height = 48;
    int fps = 25;
    int frames = 25;
    int gop = 1; // key frame every gop frames (Mpeg4)
    // Below the marker band, squares of 8 pixels lighter and darker than the frame's colour and a
    // ramp across the width, for scaling and decoding work like that of real pictures.
    bool textured = false;
    int audioRate = 0; // 0: no sound; 16-bit PCM otherwise
    int audioChannels = 1;
    double audioSeconds = 1.0;
};

// 64x48 Motion-JPEG, 25 frames at 25 fps, and 1 s of 8 kHz mono sound.
MovieSpec MjpegPcmAvi();
// 64x48 raw 24-bit video, 25 frames at 25 fps, and 1 s of 11025 Hz stereo sound.
MovieSpec RawVideoAvi();
// 70x46 MPEG-4 video only, 25 frames at 25 fps, a key frame every 6 frames (odd row length).
MovieSpec Mpeg4VideoOnlyAvi();
// 0.5 s of 22050 Hz mono sound.
MovieSpec PcmWav();

// Each writer returns false and sets error when the file could not be made.
bool WriteMovie(const QString& path, const MovieSpec& spec, QString* error);
// format: any format Qt's image writers write ("png", "bmp", "jpg" at quality 95, ...), and "tga"
// (TGA 2.0, uncompressed), "gif" (four colours) and "mng" (one frame), which are written here.
bool WritePicture(const QString& path, const char* format, int width, int height, QString* error);
// The grey level a grey fixture stores for a colour (Qt's qGray weights).
int GreyOf(Rgb c);

// A picture written by one of libavcodec's image encoders: encoder a name such as "targa", "png",
// "bmp", "tiff", "gif", "ppm", "mjpeg"; pixelFormat an FFmpeg name ("bgr24", "pal8", "gray", ...);
// options the encoder's own, "key=value:key=value" ("rle=0", "compression_algo=lzw"), or null. The
// quadrants: in grey (GreyOf) for grey formats, through a palette of the four colours for "pal8".
struct EncodedPicture
{
    const char* encoder;
    const char* pixelFormat;
    const char* options = nullptr;
};
bool WriteEncodedPicture(const QString& path, const EncodedPicture& picture, int width, int height, QString* error);
// This FFmpeg build has the encoder.
bool CanEncodePicture(const char* encoder);

// How a TGA from libavcodec's encoder is laid out afterwards: its rows stored bottom first, its
// pixels right to left, without the version-2 footer, with an image ID of idLength bytes.
struct TgaLayout
{
    bool bottomUp = false;
    bool rightToLeft = false;
    bool footer = true;
    int idLength = 0;
};
// A TGA of the quadrants by the "targa" encoder in pixelFormat ("bgr24", "bgra", "rgb555le", "gray",
// "pal8"), run-length encoded or not, laid out as told.
bool WriteEncodedTga(const QString& path, const char* pixelFormat, bool runLength, const TgaLayout& layout, int width,
                     int height, QString* error);

// A picture written by QImageWriter from the quadrants converted to imageFormat (a QImage::Format),
// with the writer's quality, compression and progressive scan when they are not -1 / false.
struct QtPicture
{
    const char* format;
    int imageFormat;
    int quality = -1;
    int compression = -1;
    bool progressive = false;
};
bool WriteQtPicture(const QString& path, const QtPicture& picture, int width, int height, QString* error);

// A PCM WAV file whose format chunk states exactly these values, followed by dataBytes bytes of
// samples: headers that no encoder writes (no channels, a sample size no decoder takes).
bool WritePcmWav(const QString& path, int channels, int bitsPerSample, int sampleRate, int dataBytes, QString* error);
// WritePicture can write the format.
bool CanWritePicture(const char* format);
// The first bytes of source.
bool WriteTruncatedCopy(const QString& source, const QString& target, qint64 bytes, QString* error);
// size bytes that no reader takes for media: a line of text, then pseudo-random bytes.
bool WriteGarbage(const QString& path, int size, unsigned seed, QString* error);
bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error);

} // namespace MediaFixtures
