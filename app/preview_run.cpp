#include "app/preview_run.h"

#include "app/animation_run.h"
#include "app/monitor_layout.h"
#include "core/frame_image.h"
#include "core/frame_painter.h"
#include "core/morph.h"
#include "core/settings.h"
#include "platform/picture_window.h"

void runPreview(WindowHandle parent)
{
    int32_t width = 0;
    int32_t height = 0;
    const PictureWindow preview = createPreviewWindow(parent, width, height);
    if (!preview)
        return;
    const PicturePlace place = picturePlace(width, height, settings.Zoom);
    // The preview's own format is the desktop's; GDI converts 32-bit pictures to it.
    FrameImage image = allocateFrameImage(place.width, place.height, 32);
    FramePainter painter = makeFramePainter(image);
    MorphState state;
    startMorph(state);
    while (previewWindowOpen(preview)) {
        blendFigures(state.current, state.previous, state.target, state.t);
        paintFrame(painter, state.current, image);
        showPicture(preview, image, place.x, place.y);
        advanceMorph(state);
        state.frameCounter = static_cast<int16_t>(state.frameCounter + 1);
    }
    destroyPictureWindow(preview);
    freeFramePainter(painter);
    freeFrameImage(image);
}
