#pragma once
// Reading the pictures of a source's frame preview through the media components: a movie's frame at
// a time, or a still picture whole.
//
// Frames are decoded by time through the movie player, which seeks to the key frame before and
// decodes forward, so frames of inter-frame codecs come out right; every size is bounded by the
// components' limits before it becomes a buffer. The reader keeps its player open between frames of
// one file. It makes its own component objects, so one reader may live on a thread of its own; it
// is not to be shared between threads.
#include <QImage>
#include <QString>

#include <memory>

class IQelPlayMovie;
class IQelPlayYCrCbImage;

class CPreviewFrameReader
{
public:
    CPreviewFrameReader();
    ~CPreviewFrameReader();
    CPreviewFrameReader(const CPreviewFrameReader&) = delete;
    CPreviewFrameReader& operator=(const CPreviewFrameReader&) = delete;

    // The frame shown at seconds into the movie at path, at the movie's frame size (RGB888); a null
    // image when the movie cannot be opened or its frame not decoded.
    QImage ReadMovieFrame(const QString& path, double seconds);
    // The picture at path (RGB888); a null image when it cannot be loaded.
    static QImage ReadPicture(const QString& path);
    // An RGB888 picture larger than size (in either direction) reduced to exactly size, each pixel
    // the mean of the pixels it covers; any other picture as it is. Done here with plain loops: the
    // library's own scaling runs on a thread pool of its own, which a reading thread should not
    // start.
    static QImage ReduceToFit(const QImage& image, const QSize& size);

private:
    bool OpenMovie(const QString& path);
    void CloseMovie();

    std::shared_ptr<IQelPlayMovie> m_movie;
    std::shared_ptr<IQelPlayYCrCbImage> m_image;
    QString m_strMoviePath;
    int m_nStreamFlags = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
