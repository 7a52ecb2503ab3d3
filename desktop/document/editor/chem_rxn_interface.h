// The embedded chemical-reaction object as the editor reaches it: its class,
// its reaction interface, the callback through which the object reaches
// back into the editor view that shows it, and the class's registration.
#pragma once

#include <cstdint>

#include "engine/chemrxn.h"
#include "platform/ole/unknown.h"

class FontSpec;

// The class of the reaction objects.
inline constexpr ole::Guid CLSID_ChemRxn{0x0A3206D0, 0x1916, 0x11D3,
                                         {0xA3, 0x72, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

// The class's name in the Insert Object dialog.
inline constexpr char kChemRxnTypeName[] = "Chemical Reaction";

// What an embedded reaction asks of the view that holds it.
class ChemRxnCallback {
 public:
  // The view's reaction set (null outside the Equations window).
  virtual chemrxn::generator* GetGenerator() = 0;
  // The document's reaction display flags: bit 0 rate equations, bit 1 rate
  // constants, bit 2 initializers, bit 3 differential equations.
  virtual uint32_t* GetDisplayFlags() = 0;
  // The view's default font.
  virtual const FontSpec* GetFont() = 0;
  // Opens the Chemical Reactions command with the reaction preselected.
  virtual void OpenReactions(int number) = 0;

 protected:
  ~ChemRxnCallback() = default;
};

// The reaction interface; its operations follow IUnknown's in this order.
class IChemRxn : public ole::IUnknown {
 public:
  static constexpr ole::Guid kIid{0xE3335C70, 0x19EF, 0x11D3,
                                  {0xA3, 0x73, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

  // The object's own reaction, which stays the object's.
  virtual ole::Result GetRxn(chemrxn::rxn** rxn) = 0;
  // Copies the reaction into the object (its sides are shared).
  virtual ole::Result SetRxn(const chemrxn::rxn& rxn) = 0;
  // 0 while the object has no callback, S_FALSE once it has one: the view
  // registers only the reactions that answer 0.
  virtual ole::Result Status() = 0;
  // The view's callback, or null to detach the object.
  virtual ole::Result SetCallback(ChemRxnCallback* callback) = 0;
  // Brings the object's panel up to date with its reaction and callback.
  virtual ole::Result Refresh() = 0;
};

// Registers the reaction class CLSID_ChemRxn in the process's class registry
// (in-process server and handler, local server), replacing any earlier
// registration; 0 on success.
int RegisterChemRxnClass();
