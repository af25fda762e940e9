/*
 * Draws a view tree onto a fresh cairo surface and hands it out as an RGBA bitmap or as a PNG
 * file. Both ways start from draw(), which sets up the scale and origin and leaves the views to
 * ViewPainter. render() then unpremultiplies the rows into the bitmap, while writePNG() encodes
 * the surface and puts the file in place through a temporary one. The exported C functions at the
 * end only forward to these two.
 */
#include "ScreenRenderer.h"

#include "Canvas.h"
#include "ScreenPNG.h"
#include "ViewPainter.h"

#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

// Always answers false, so that a caller can report and return in one statement; error may be
// null.
bool fail(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
  return false;
}

// Writes bytes to a new file beside path, then renames it over path.
bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* error) {
  // In the same directory, and so on the same file system, as rename needs to replace the target
  // in one step. The process id keeps two processes from sharing a name.
  std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    // Left by an earlier process of the same id that did not finish.
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) {
    return fail(error, "cannot write " + path + ": " + std::strerror(errno));
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A write may take only part of the bytes; the loop goes on from where it stopped, and starts
    // over when a signal interrupts it.
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // Saved first, because close and unlink may change errno before the message is made.
      int saved = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return fail(error, "cannot write " + path + ": " + std::strerror(saved));
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // Close can report a write error that came late. It is tested first, so that in this case the
  // rename is not tried and the old file stays.
  if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    return fail(error, "cannot write " + path + ": " + std::strerror(saved));
  }
  return true;
}

// The tree drawn on a surface of its own (premultiplied ARGB32).
std::shared_ptr<cairo_surface_t> draw(const UIView& root) {
  constexpr int kScale = ScreenRenderer::kScale;
  CGRect frame = root.frame();
  // A 320 x 480 frame gives 640 x 960 pixels. The minimum of 1 keeps an empty view from asking for
  // a surface without pixels.
  int width = std::max(1, static_cast<int>(std::lround(frame.size.width * kScale)));
  int height = std::max(1, static_cast<int>(std::lround(frame.size.height * kScale)));
  std::shared_ptr<cairo_surface_t> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_scale(cr, kScale, kScale);
  // Given after the scale, so it counts in points: a root at (0, 20) is drawn from pixel 0, not
  // from pixel 40.
  cairo_translate(cr, -frame.origin.x, -frame.origin.y);
  {
    Canvas canvas(cr, kScale);
    ViewPainter::paint(canvas, root);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

} // namespace

ImageBitmap ScreenRenderer::render(const UIView& root) {
  std::shared_ptr<cairo_surface_t> surface = draw(root);
  ImageBitmap bitmap;
  bitmap.width = static_cast<std::uint32_t>(cairo_image_surface_get_width(surface.get()));
  bitmap.height = static_cast<std::uint32_t>(cairo_image_surface_get_height(surface.get()));
  bitmap.rgba.resize(std::size_t{bitmap.width} * bitmap.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  // Rows are found by stride, which may be longer than width * 4, while the bitmap's rows are
  // packed.
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    ScreenPNG::straightRow(
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride),
        bitmap.width, &bitmap.rgba[std::size_t{y} * bitmap.width * 4]);
  }
  return bitmap;
}

bool ScreenRenderer::writePNG(const UIView& root, const std::string& hostPath, std::string* error) {
  if (hostPath.empty()) {
    return fail(error, "no file name for the picture");
  }
  // The temporary surface lives until the end of this statement, which is long enough, as the PNG
  // has a buffer of its own.
  std::optional<ByteBuffer> png = ScreenPNG::encode(draw(root).get());
  if (!png) {
    return fail(error, "cannot encode the picture of the screen");
  }
  return writeFileReplacing(hostPath, png->view(), error);
}

// The module's entry points (see simulator/UIRenderModule.h).
extern "C" __attribute__((visibility("default"))) bool
VantrelRender(const UIView* root, ImageBitmap* picture, std::string*) {
  *picture = ScreenRenderer::render(*root);
  return true;
}

extern "C" __attribute__((visibility("default"))) bool
VantrelRenderWritePNG(const UIView* root, const std::string* hostPath, std::string* error) {
  // Both pointers are dereferenced unchecked, so root and hostPath must not be null; error may be.
  return ScreenRenderer::writePNG(*root, *hostPath, error);
}
