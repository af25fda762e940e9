/*
 * Walks a view tree depth first and builds a JSON object for each view, then writes the whole as
 * one line of text. viewJSON fills in what all views share, lets addKindProperties add keys
 * according to the view's dynamic type, and then calls itself for the subviews. The small helpers
 * turn colours, rectangles and images into values, using null where there is no object. Nothing in
 * the tree is changed on purpose; views are taken by const reference.
 */
#include "UIViewDump.h"

#include "Foundation/NSString.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UISlider.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/internal/UIImagePickerView.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

json colorJSON(const std::shared_ptr<const UIColor>& color) {
  if (!color) {
    return nullptr;
  }
  // Checked before the components, so a pattern colour is reported by its image name and not as
  // numbers.
  if (const auto& pattern = color->patternImage()) {
    return {{"pattern", pattern->name()}};
  }
  return {color->red(), color->green(), color->blue(), color->alpha()};
}

json rectJSON(CGRect r) {
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

json imageJSON(const std::shared_ptr<const UIImage>& image) {
  if (!image) {
    return nullptr;
  }
  return {
      {"width", image->size().width}, {"height", image->size().height}, {"scale", image->scale()}};
}

std::string fileNameOf(const std::string& path) {
  // For "photos/a.jpg" the slash is at 6 and the result starts at 7, "a.jpg". Without a slash,
  // rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
  return path.substr(path.rfind('/') + 1);
}

// The tests are independent and not an else chain, so a view that is of several of these kinds
// gets the keys of each. Keys such as "text", "title" and "tag" recur, and a later block would
// overwrite an earlier one's value.
void addKindProperties(const UIView& view, json& out) {
  if (const auto* label = dynamic_cast<const UILabel*>(&view)) {
    out["text"] = label->text();
    out["textColor"] = colorJSON(label->textColor());
  }
  if (const auto* button = dynamic_cast<const UIButton*>(&view)) {
    out["buttonType"] = button->buttonType();
    out["title"] = button->currentTitle();
    out["tag"] = button->tag();
  }
  if (const auto* slider = dynamic_cast<const UISlider*>(&view)) {
    out["value"] = slider->value();
    out["minimumValue"] = slider->minimumValue();
    out["maximumValue"] = slider->maximumValue();
    out["minimumTrackTintColor"] = colorJSON(slider->minimumTrackTintColor());
  }
  if (const auto* field = dynamic_cast<const UITextField*>(&view)) {
    out["text"] = field->text();
  }
  if (const auto* imageView = dynamic_cast<const UIImageView*>(&view)) {
    out["image"] = imageJSON(imageView->image());
  }
  if (const auto* table = dynamic_cast<const UITableView*>(&view)) {
    out["editing"] = table->isEditing();
    out["contentOffset"] = {table->contentOffset().x, table->contentOffset().y};
    json sections = json::array();
    for (int s = 0; s < table->numberOfSections(); ++s) {
      Ref<NSString> title = table->titleForHeaderInSection(s);
      // A section without a header title gives null, which keeps it distinct from an empty title.
      // Both arms are wrapped in json because the conditional operator needs one common type.
      sections.push_back({{"title", title != nullptr ? json(title->string()) : json(nullptr)},
                          {"rows", table->numberOfRowsInSection(s)}});
    }
    out["sections"] = std::move(sections);
  }
  if (const auto* cell = dynamic_cast<const UITableViewCell*>(&view)) {
    out["text"] = cell->textLabel()->text();
    out["accessoryType"] = cell->accessoryType();
    // Only the class name of the accessory view is written here, taken from the object's runtime
    // class.
    out["accessoryView"] = cell->accessoryView()
                               ? json(class_getName(object_getClass(cell->accessoryView().get())))
                               : json(nullptr);
    out["selected"] = cell->isSelected();
    const Ref<NSIndexPath>& path = cell->indexPath();
    // The braces make a two-element array, so section 0, row 3 becomes [0,3]; a cell without an
    // index path gives null.
    out["indexPath"] = path != nullptr ? json{path->section(), path->row()} : json(nullptr);
    out["reuseIdentifier"] = cell->reuseIdentifier();
  }
  if (const auto* sheet = dynamic_cast<const UIActionSheet*>(&view)) {
    out["title"] = sheet->title();
    out["buttons"] = sheet->buttonTitles();
    out["cancelButtonIndex"] = sheet->cancelButtonIndex();
    out["tag"] = sheet->tag();
  }
  if (const auto* alert = dynamic_cast<const UIAlertView*>(&view)) {
    out["title"] = alert->title();
    out["message"] = alert->message();
    out["buttons"] = alert->buttonTitles();
    out["cancelButtonIndex"] = alert->cancelButtonIndex();
    out["tag"] = alert->tag();
    out["alertViewStyle"] = alert->alertViewStyle();
    json fields = json::array();
    for (int i = 0; i < alert->numberOfTextFields(); ++i) {
      fields.push_back(alert->textFieldAtIndex(i)->text());
    }
    out["textFields"] = std::move(fields);
  }
  if (const auto* pickerView = dynamic_cast<const UIImagePickerView*>(&view)) {
    // Without a controller these keys are left out altogether, not set to null.
    if (const UIImagePickerController* picker = pickerView->controller()) {
      out["sourceType"] = picker->sourceType();
      out["allowsEditing"] = picker->allowsEditing();
      json photos = json::array();
      for (const std::string& path : picker->photos()) {
        photos.push_back(fileNameOf(path));
      }
      out["photos"] = std::move(photos);
    }
  }
}

// The recursion is as deep as the view tree, and a view without children still gets an empty
// "subviews" array. The json type sorts object keys by name, so the order of assignment here does
// not show in the output.
json viewJSON(const UIView& view) {
  json out = {{"class", class_getName(view.runtimeClass())},
              {"frame", rectJSON(view.frame())},
              {"hidden", view.isHidden()},
              {"backgroundColor", colorJSON(view.backgroundColor())}};
  addKindProperties(view, out);
  json subviews = json::array();
  for (const auto& child : view.subviews()) {
    subviews.push_back(viewJSON(*child));
  }
  out["subviews"] = std::move(subviews);
  return out;
}

} // namespace

// The indent of -1 keeps the output on one line, and newlines inside texts are escaped. With the
// replace handler, invalid UTF-8 becomes the replacement character where the default would throw.
std::string UIViewDump::dump(const UIView& root) {
  // Texts come from files and users: never let a stray byte stop the dump.
  return viewJSON(root).dump(-1, ' ', false, json::error_handler_t::replace);
}
