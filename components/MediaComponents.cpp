// Registration of the media components with the component factory.
#include "components/ComponentFactory.h"

#include "components/FfmpegMovie.h"
#include "components/JpegFrameImage.h"
#include "components/MediaLimits.h"
#include "components/QtPictureLoader.h"
#include "components/QtStillImage.h"
#include "components/RgbFrameImage.h"

extern "C" {
#include <libavutil/mem.h>
}

void RegisterMediaComponents(CComponentFactory& factory)
{
    // Before any movie is opened: FFmpeg refuses a larger block instead of allocating it.
    av_max_alloc(MediaLimits::kMaxLibraryBlockBytes);
    factory.Register(ClassId::QelPlayMovie, [](std::shared_ptr<IComponent>& out) {
        out = std::static_pointer_cast<IQelPlayMovie>(std::make_shared<CFfmpegMovie>());
        return S_OK;
    });
    factory.Register(ClassId::PlayStillImage, [](std::shared_ptr<IComponent>& out) {
        out = std::static_pointer_cast<IPlayStillImage>(std::make_shared<CQtStillImage>());
        return S_OK;
    });
    factory.Register(ClassId::QelPlayYCrCbImage, [](std::shared_ptr<IComponent>& out) {
        // Two interfaces derive from IComponent here; hand out the image's.
        out = std::static_pointer_cast<IQelPlayYCrCbImage>(std::make_shared<CRgbFrameImage>());
        return S_OK;
    });
    factory.Register(ClassId::QelPlayJPEGImage, [](std::shared_ptr<IComponent>& out) {
        out = std::static_pointer_cast<IQelPlayJPEGImage>(std::make_shared<CJpegFrameImage>());
        return S_OK;
    });
    factory.Register(ClassId::Pictavel, [](std::shared_ptr<IComponent>& out) {
        out = std::static_pointer_cast<IPictavel>(std::make_shared<CQtPictureLoader>());
        return S_OK;
    });
}
