/*
 * Walks a view tree and paints it recursively. Each view's painter is looked up by runtime class
 * name, then called for the background, the content, and, once the subviews are painted, the
 * overlay. Nested canvas states keep one view's translation and clip from reaching its siblings.
 */
#include "ViewPainter.h"

#include "ActionSheetPainter.h"
#include "AlertViewPainter.h"
#include "ButtonPainter.h"
#include "DeleteConfirmationPainter.h"
#include "DeleteControlPainter.h"
#include "ImagePickerPainter.h"
#include "ImageViewPainter.h"
#include "LabelPainter.h"
#include "PlainViewPainter.h"
#include "SliderPainter.h"
#include "TableHeaderPainter.h"
#include "TableViewCellPainter.h"
#include "TableViewPainter.h"
#include "TextFieldPainter.h"
#include "WindowPainter.h"

#include "UIKit/UIView.h"

#include <map>
#include <memory>
#include <string>

namespace {

using Registry = std::map<std::string, std::unique_ptr<ViewKindPainter>, std::less<>>;

// Built on first use and kept until exit, so the references painterFor returns stay valid. An
// entry also serves the subclasses that have none of their own.
const Registry& registry() {
  static const Registry painters = [] {
    Registry r;
    r.emplace("UIView", std::make_unique<PlainViewPainter>());
    r.emplace("UIWindow", std::make_unique<WindowPainter>());
    r.emplace("UILabel", std::make_unique<LabelPainter>());
    r.emplace("UIImageView", std::make_unique<ImageViewPainter>());
    r.emplace("UIButton", std::make_unique<ButtonPainter>());
    r.emplace("UITableViewCellEditControl", std::make_unique<DeleteControlPainter>());
    r.emplace("UITableViewCellDeleteConfirmationControl",
              std::make_unique<DeleteConfirmationPainter>());
    r.emplace("UISlider", std::make_unique<SliderPainter>());
    r.emplace("UITextField", std::make_unique<TextFieldPainter>());
    r.emplace("UITableView", std::make_unique<TableViewPainter>());
    r.emplace("UITableViewCell", std::make_unique<TableViewCellPainter>());
    r.emplace("UITableViewHeaderFooterView", std::make_unique<TableHeaderPainter>());
    r.emplace("UIActionSheet", std::make_unique<ActionSheetPainter>());
    r.emplace("UIAlertView", std::make_unique<AlertViewPainter>());
    r.emplace("UIImagePickerView", std::make_unique<ImagePickerPainter>());
    return r;
  }();
  return painters;
}

} // namespace

const ViewKindPainter& ViewPainter::painterFor(const UIView& view) {
  const Registry& painters = registry();
  // A subclass of UITableViewCell without an entry fails the first lookup and is matched one step
  // up.
  for (Class cls = view.runtimeClass(); cls != nullptr; cls = class_getSuperclass(cls)) {
    if (auto it = painters.find(std::string_view(class_getName(cls))); it != painters.end()) {
      return *it->second;
    }
  }
  // The "UIView" entry must stay in the registry, because this result is dereferenced without a
  // check.
  return *painters.find(std::string_view("UIView"))->second;
}

void ViewPainter::paint(Canvas& canvas, const UIView& view) {
  if (view.isHidden()) {
    return;
  }
  const ViewKindPainter& painter = painterFor(view);
  CGRect frame = view.frame();
  Canvas::State state(canvas);
  canvas.translate(frame.origin.x, frame.origin.y);
  painter.paintBackground(canvas, view);
  {
    Canvas::State content(canvas);
    if (painter.clipsSubviews(view)) {
      // Clipping comes before the scroll translation; after it, the clip would move with the
      // content.
      canvas.clip(ViewKindPainter::localBounds(view));
    }
    CGRect bounds = view.bounds();
    // With a bounds origin of y = 100, a subview at y = 120 is painted 20 below the view's top.
    canvas.translate(-bounds.origin.x, -bounds.origin.y);
    painter.paintContent(canvas, view);
    for (const auto& subview : view.subviews()) {
      paint(canvas, *subview);
    }
  }
  // Outside the inner state, so neither the scroll offset nor the clip applies to the overlay.
  painter.paintOverlay(canvas, view);
}
