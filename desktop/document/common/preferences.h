// Preferences: the application's preference record. Every member starts at
// the value a fresh profile gives; it is loaded from the profile at the
// application's start-up and saved at its exit.
#pragma once

#include <string>

#include "desktop/document/file/font_spec.h"
#include "platform/ui/geometry.h"

namespace ui {
class App;
}

// Settings of new graph windows, and how existing ones show imported data.
struct GraphDefaults {
    bool tableView = false;
    bool dataButtons = true;
    bool legend = false;
    bool parameters = false;
    bool coloredLines = true;
    bool dashedLines = false;
    bool dataPoints = false;
    bool gridlines = true;
    bool importedDataCircles = false;
};

// Arc styles of the flowchart editor.
enum ArcStyle : int { kArcStraight = 0, kArcSingleBezier = 1, kArcDoubleBezier = 2 };

// Settings handed to the flowchart front end.
struct DiagramSettings {
    int ownerDistance = 10;  // pixels
    int gridSpacing = 30;    // pixels
    int arcStyle = kArcSingleBezier;
    bool gridOn = false;
    bool dragOutline = true;
    bool dragAlert = true;
    bool smallIcons = true;
};

// Size of the default font: 10 points, in twips.
constexpr int kDefaultFontTwips = 200;
// Page margins of a fresh profile: one inch, in hundredths of a millimetre.
constexpr int kDefaultMargin = 2540;

// The font of new files (and of new Notes windows): Arial 10 points,
// variable pitch, Swiss family, ANSI character set.
FontSpec DefaultArialFont();

struct Preferences {
    bool newDoc = true;  // stored and edited; start-up does not read it
    bool autoRecomp = true;
    bool confRecomp = true;
    bool useRegional = false;
    bool pauseCurveFit = false;
    FontSpec defaultFont = DefaultArialFont();
    ui::Rect margins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    GraphDefaults graphDefaults;
    DiagramSettings diagram;
    ui::Rect equationHelpRect;  // empty: none remembered
    ui::Rect mainFrameRect;     // empty: none remembered
    bool mainFrameMaximized = false;

    // Reads every value from the application's profile (the printer and the
    // bar state apart); a missing value gives the fresh profile's. The
    // default font's underline and colour are not stored and become 0.
    // Reading writes nothing.
    void Load(const ui::App& app);
    // Writes the same values in the same order: booleans as 0 or 1, the
    // face as a string, each rectangle with PutRect.
    void Save(ui::App& app) const;
    // The section's "Left", "Top", "Right" and "Bottom"; the fallback as a
    // whole unless all four are present.
    static ui::Rect GetRect(const ui::App& app, const std::string& section, const ui::Rect& fallback);
    // Writes the four values.
    static void PutRect(ui::App& app, const std::string& section, const ui::Rect& rect);
};
