#pragma once

namespace lapforge::ui {

// Tab bars whose tabs tell assistive technology whether they are enabled:
// Qt's own interface for a tab leaves a disabled tab looking selectable.
// Installs the accessibility factory once; later calls do nothing.
void installTabAccessibility();

}  // namespace lapforge::ui
