/*
 * Renders a view tree into an RGBA bitmap and, when asked, stores it as a PNG file. render draws
 * through cairo and converts the pixels; writePNG passes its bitmap to the encoder and the encoded
 * bytes to writeFileReplacing. The exported C functions at the end forward to these two.
 */
#include "ScreenRenderer.h"

#include "Canvas.h"
#include "ViewPainter.h"

#include "UIKit/ImageCodec.h"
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

// The result is false in each case, so a caller can report and return in one statement. A null
// error drops the message.
bool fail(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
  return false;
}

// Writes bytes to a new file beside path, then renames it over path.
bool writeFileReplacing(const std::string& path, std::string_view bytes, std::string* error) {
  // The temporary file shares path's directory because rename cannot cross file systems.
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
    // write may take fewer bytes than asked, so the loop advances by what was taken; an
    // interrupted call is simply repeated.
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // errno is saved first, since close and unlink may change it before the message is built.
      int saved = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return fail(error, "cannot write " + path + ": " + std::strerror(saved));
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  // close can report a late write error, so it comes first: when it fails, rename is skipped and
  // path keeps its old content.
  if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    return fail(error, "cannot write " + path + ": " + std::strerror(saved));
  }
  return true;
}

} // namespace

ImageBitmap ScreenRenderer::render(const UIView& root) {
  CGRect frame = root.frame();
  // An empty frame still gives a picture of one pixel. A frame of 320 by 480 gives 640 by 960.
  int width = std::max(1, static_cast<int>(std::lround(frame.size.width * kScale)));
  int height = std::max(1, static_cast<int>(std::lround(frame.size.height * kScale)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kScale, kScale);
  // The scale is already set, so this shift is in points: a frame origin of y 20 moves the drawing
  // up by 40 pixels.
  cairo_translate(cr, -frame.origin.x, -frame.origin.y);
  {
    // The inner scope ends the canvas before its context is destroyed.
    Canvas canvas(cr, kScale);
    ViewPainter::paint(canvas, root);
  }
  cairo_destroy(cr);
  // cairo requires a flush before the surface's pixels are read directly.
  cairo_surface_flush(surface);

  ImageBitmap bitmap;
  bitmap.width = static_cast<std::uint32_t>(width);
  bitmap.height = static_cast<std::uint32_t>(height);
  bitmap.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  std::uint8_t* out = bitmap.rgba.data();
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which may be more than width * 4, so each row is found by its
    // byte offset.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x, out += 4) {
      // An ARGB32 pixel is a native-endian 32-bit value with alpha on top, so shifts read it
      // rightly on any byte order.
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      // A screen is nearly all opaque: its pixels need no division.
      auto unpremultiply = [a](std::uint32_t c) {
        // cairo stores colours multiplied by alpha, and a / 2 rounds the division back. With a 128
        // and c 64 this is (16320 + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by
        // zero.
        return static_cast<std::uint8_t>(
            a == 255 ? c : a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      out[0] = unpremultiply((p >> 16) & 0xff);
      out[1] = unpremultiply((p >> 8) & 0xff);
      out[2] = unpremultiply(p & 0xff);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);
  return bitmap;
}

bool ScreenRenderer::writePNG(const UIView& root, const std::string& hostPath, std::string* error) {
  if (hostPath.empty()) {
    return fail(error, "no file name for the picture");
  }
  std::optional<ByteBuffer> png = ImageCodec::encodePNG(render(root));
  if (!png) {
    return fail(error, "cannot encode the picture of the screen");
  }
  // The file is touched only now, so a failed encoding leaves an existing one as it was.
  return writeFileReplacing(hostPath, png->view(), error);
}

// The module's entry points (see simulator/UIRenderModule.h).
extern "C" __attribute__((visibility("default"))) bool
VantrelRender(const UIView* root, ImageBitmap* picture, std::string*) {
  *picture = ScreenRenderer::render(*root);
  return true;
}

// root and hostPath are dereferenced unchecked and must not be null; error may be.
extern "C" __attribute__((visibility("default"))) bool
VantrelRenderWritePNG(const UIView* root, const std::string* hostPath, std::string* error) {
  return ScreenRenderer::writePNG(*root, *hostPath, error);
}
