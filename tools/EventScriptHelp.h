// The event-script reference (docs/events.md), built into the tool for `vantrel-sim help
// events`, so that the page and the help never differ.
#pragma once

class EventScriptHelp {
public:
  static const char* text();
};
