/*
 * Turns a constant list of literals into the product table: Description composes the two texts of
 * a row, and FindProductRow later maps a code back to its index. Rows are tied by position alone,
 * so a row added in the middle of kRows moves the later indexes, and kRowWithConnectHint has to
 * move with them. Until BuildProductTable has run, the references are empty and a search for a
 * product code gives -1.
 */
#include "tables/ProductTable.h"

int ProductCount = 24;
std::array<stProduct, 24> ProductTable;

namespace {

struct ProductRow {
  const char* Reference;
  const char* Name;
  const char* LongName;       // null: the long name is the Name
  const char* ReferenceText;  // null: the texts name the Reference
};

constexpr ProductRow kRows[24] = {
    {"NA01", "Nivex Activator", "Nivex MQB RVC Activator", nullptr},
    {"NA02", "Nivex Activator", "Nivex RMC PDC Activator", nullptr},
    {"NA03", "Nivex Activator", "Nivex MMI 3G/3G+ BT Activator", nullptr},
    {"NA04", "Nivex Activator", nullptr, nullptr},
    {"NA05", "Nivex Activator", nullptr, nullptr},
    {"NB01", "Nivex BT Compatibilizer", nullptr, nullptr},
    {"NB02", "Nivex BT Compatibilizer", nullptr, nullptr},
    {"NC01", "Nivex Components", "Nivex MMI 3G/3G+ Components Clone", nullptr},
    {"NF02", "Nivex Fis+", nullptr, nullptr},
    {"NF03", "Nivex Fis Advanced", nullptr, nullptr},
    {"NF04", "Nivex Fis MK5/MK6/8P", nullptr, nullptr},
    {"NF05", "Nivex Fis MQB", nullptr, nullptr},
    {"NF90", "Nivex Fis Prototype", nullptr, nullptr},
    {"NN01", "Nivex Nav1", nullptr, nullptr},
    {"NN02", "Nivex Nav2", nullptr, nullptr},
    {"NN03", "Nivex Nav3", nullptr, nullptr},
    {"NT01", "Nivex Activator Tool 01", nullptr, nullptr},
    {"NV01", "Nivex Vima", nullptr, nullptr},
    {"NV02", "Nivex Vima", nullptr, nullptr},
    {"NV03", "Nivex Vima", nullptr, nullptr},
    {"NV04", "Nivex Vima", nullptr, nullptr},
    {"NV05", "Nivex Vima", nullptr, nullptr},
    {"NZ01", "Reserve", nullptr, nullptr},
    {"_FIX", "Damaged box", "Damaged Nivex", "DAMAGED"},
};

// The NF02 box needs a read before its details show, so a user's click says so.
constexpr int kRowWithConnectHint = 8;

// Each null falls back on its own: NA01 has a long name but shows its Reference, while _FIX
// replaces both and reads Damaged Nivex and DAMAGED.
std::string Description(const ProductRow& row, bool withConnectHint) {
  std::string text = "Product : ";
  text += row.LongName ? row.LongName : row.Name;
  text += "\r\nReference : ";
  text += row.ReferenceText ? row.ReferenceText : row.Reference;
  text += "\r\n\r\nINSTRUCTIONS\r\n\r\n";
  if (withConnectHint) text += "- Press Connect and wait for see info readed\r\n";
  text += "- Proceed with the operations\r\n";
  return text;
}

}  // namespace

void BuildProductTable() {
  for (int i = 0; i < 24; ++i) {
    const ProductRow& row = kRows[i];
    // Every field is assigned, so a second build leaves nothing of the first.
    stProduct& p = ProductTable[i];
    p.Name = row.Name;
    p.Reference = row.Reference;
    p.TextOnClick = Description(row, i == kRowWithConnectHint);
    p.TextOnDetect = Description(row, false);
  }
}

// In a built table an empty code finds nothing, because no row has an empty Reference.
int FindProductRow(const std::string& code) {
  for (int i = 0; i < ProductCount; ++i) {
    if (ProductTable[i].Reference == code) return i;
  }
  return -1;
}
