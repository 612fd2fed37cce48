// Builds a form from its layout: a text file among the program's resources
// that lists the form's components in order, one a line, as
//
//   Class Name key=value key="text with blanks" ...
//
// The first line describes the form itself. Each component is made by the
// factory registered for its class, named, placed in its parent (the form
// unless `parent=` names another) and given its settings; `onclick=` binds
// its click to a method of the form of that name. Lines starting with "#"
// are comments.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "resources/form_layout.h"

class QWidget;

namespace quarnel {

using ComponentFactory = std::function<QObject*(QObject* parent)>;

// A form whose layout's handlers ("onclick=mnuOpenClick") its logic runs by
// name. A form that is none has them as slots of that name.
class HandlerTarget {
 public:
  virtual ~HandlerTarget() = default;
  virtual bool KnowsHandler(std::string_view handler) const = 0;
  virtual void RunHandler(std::string_view handler) = 0;
};

// Makes `className` known to the loader.
void RegisterComponentClass(const QString& className, ComponentFactory factory);

// Builds `form` from the layout text and returns its components in the order
// the layout declares them. Raises LayoutError for a layout it cannot follow.
QList<QObject*> LoadFormLayoutText(QWidget* form, const QString& layoutText);

// The same for a layout file, usually one among the resources (":/forms/...").
QList<QObject*> LoadFormLayout(QWidget* form, const QString& fileName);

// The component of the form's layout named `name`; raises LayoutError when
// the layout has none of that name and class.
template <typename T>
T* FindComponent(QObject* form, const char* name) {
  T* component = form->findChild<T*>(name);
  if (!component) throw LayoutError(std::string("the layout has no ") + name);
  return component;
}

// The free font standing in for a font the layouts name: the same widths.
QString SubstituteFontFamily(const QString& family);

}  // namespace quarnel
