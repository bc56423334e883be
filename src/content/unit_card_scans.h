#pragma once
// Where a finished scan of a unit card goes: the card viewer is handed one when it is authored
// and tells it which unit of which step the child showed the card of. The main menu implements
// it: it announces the unit and has the record keep it.
namespace pl {

class UnitCardScans {
public:
    virtual ~UnitCardScans() = default;
    virtual void unitCardScanned(int step, int unit) = 0;
};

}  // namespace pl
