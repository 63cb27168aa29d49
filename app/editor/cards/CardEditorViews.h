// Installs the card editing views into the places that editor views keep for them (the
// movie panel's media item editor, ...). The composition root calls it once at start-up.
#pragma once

namespace vantle {

class CardEditorViews {
public:
    static void install();
};

} // namespace vantle
