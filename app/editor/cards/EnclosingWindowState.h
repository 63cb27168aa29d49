// The state of the document window a card editing view sits in, for views that are made
// without being handed it: the nearest enclosing document view's window state.
#pragma once

class QWidget;

namespace vantle {

class DocumentWindowState;

// None while the view is in no document window.
DocumentWindowState* enclosingWindowState(const QWidget* view);

} // namespace vantle
