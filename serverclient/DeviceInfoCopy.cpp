#include "serverclient/DeviceInfoCopy.h"

#include <tuple>
#include <type_traits>

namespace NivexClient {
namespace {

// Both records as tuples of references in field order; the static_assert below fails to compile when
// the two records stop having the same fields with the same types in the same order.
template <class Record>
auto Fields(Record& r) {
  auto& [a, b, c, d, e, f, g, h, i, j, k, l] = r;
  return std::tie(a, b, c, d, e, f, g, h, i, j, k, l);
}

static_assert(std::is_same_v<decltype(Fields(std::declval<BootLoaderField&>())),
                             decltype(Fields(std::declval<stDeviceInfo&>()))>,
              "stDeviceInfo must have the fields of BootLoaderField in the same order");

}  // namespace

void CopyDeviceInfo(const BootLoaderField& from, stDeviceInfo& to) {
  Fields(to) = Fields(from);
}

void CopyDeviceInfo(const stDeviceInfo& from, BootLoaderField& to) {
  Fields(to) = Fields(from);
}

}  // namespace NivexClient
