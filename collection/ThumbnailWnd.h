#pragma once
// The preview window of the "Source File Properties" dialog (child id 126): one picture, a movie's
// frame or a still picture, stretched over the whole window.
#include <QImage>
#include <QWidget>

class CThumbnailWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kControlId = 126;

    explicit CThumbnailWnd(QWidget* parent = nullptr);

    // Made as a child of owner at (x, y), width x height pixels, showing nothing yet.
    static CThumbnailWnd* CreatePreview(QWidget* owner, int x, int y, int width, int height);

    // The picture shown from now on (a null image shows nothing).
    void SetImage(const QImage& image);
    const QImage& GetImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
