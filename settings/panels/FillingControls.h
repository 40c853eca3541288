#pragma once

// The one flag of all settings panels that is set while a panel fills its controls from the record:
// a copy requested meanwhile (a control's event raised by the fill) fills instead, so half-filled
// controls never reach the record. Fills may nest; the flag clears when the outermost ends.
class FillingControls {
 public:
  bool IsSet() const { return depth_ > 0; }

  // Sets the flag for its lifetime.
  class Scope {
   public:
    explicit Scope(FillingControls& flag) : flag_(flag) { ++flag_.depth_; }
    ~Scope() { --flag_.depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FillingControls& flag_;
  };

 private:
  int depth_ = 0;
};
