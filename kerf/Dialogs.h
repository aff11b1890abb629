#pragma once

namespace kerf {

class AboutBox;
class OptionsDialog;
class SplitOptionsDialog;
class TipsDialog;

// The four dialogs the main window opens, created after it.
struct Dialogs {
    AboutBox* aboutBox = nullptr;
    SplitOptionsDialog* splitOptions = nullptr;
    OptionsDialog* options = nullptr;
    TipsDialog* tips = nullptr;
};

} // namespace kerf
