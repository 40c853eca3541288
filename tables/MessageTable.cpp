/*
 * Keeps the program's messages in English and Spanish and hands them out by number.
 * BuildMessageTable copies the constant rows into the global MessageTable and completes one of
 * them with an address known only at run time. Both forms of MessageText read that table, so it
 * must be built first: until then each lookup gives an empty text. The language is chosen at each
 * lookup from the global MessageLanguage.
 */
#include "tables/MessageTable.h"

// The strings are default-constructed empty and stay so until BuildMessageTable runs.
std::array<std::array<std::string, 2>, kMessageCount> MessageTable;
// A change takes effect at the next lookup; texts already handed out are copies and keep their
// language.
int MessageLanguage = 0;

namespace {

// Plain pointers to string literals let the whole list be constexpr, and the literals live as long
// as the program.
struct MessageRow {
  const char* English;
  const char* Spanish;
};

// A row's position is its id, so the order must match MessageId: "File opened" stands at index 11,
// the value of kMessageFileOpened. A row inserted in the middle shifts the meaning of those after
// it. One row too many does not compile, but a missing one leaves null pointers at the end, which
// must not be assigned to a std::string. The static_assert in the header checks the enum, not
// these rows.
constexpr MessageRow kMessages[kMessageCount] = {
    {"", ""},
    {"Connected", "Conectado"},
    {"Disconnected", "Desconectado"},
    {"Please, connect the device", "Por favor, conecte el dispositivo"},
    {"Connecting to device...", "Conectando con el dispositivo..."},
    {"Connected to device", "Conectado al dispositivo"},
    {"Device not connected!", "¡Dispositivo no conectado!"},
    {"Error, damaged device", "Error, dispositivo dañado"},
    {"Processing...", "Procesando..."},
    {"Operation completed", "Operación completada"},
    {"Error: Operation failed", "Error: La operación ha fallado"},
    {"File opened", "Fichero abierto"},
    {"File created", "Fichero creado"},
    {"Error opening file", "Error abriendo el fichero"},
    {"Error creating file", "Error creando el fichero"},
    {"Error reading firmware", "Error leyendo el firmware"},
    {"Error programming [Dual]", "Error programando [Dual]"},
    {"Error, data not found", "Error, datos no encontrados"},
    {"Error downloading new updater", "Error descargando el nuevo actualizador"},
    {"Error: Device blocked, contact reseller", "Error: Dispositivo bloqueado"},
    {"Error: out of memory", "Error: memoria insuficiente"},
    {"Error updating firmware", "Error actualizando el firmware"},
    {"Product successfully registered.", "Producto registrado correctamente."},
    {"Error, Username already registered.\nPlease try again.",
     "Error, el usuario ya está registrado.\nPor favor, inténtelo de nuevo."},
    {"Error, invalid data.\nPlease try again.", "Error, datos no válidos.\nPor favor, inténtelo de nuevo."},
    {"Please select your product.", "Por favor, seleccione su producto."},
    {"Settings written successfully", "Ajustes escritos correctamente"},
    {"Firmware has been updated successfully", "El firmware se ha actualizado correctamente"},
    {"Reseting...", "Reiniciando..."},
    {"Completed", "Completado"},
    {"\r\nFactory settings restored", "\r\nAjustes de fábrica restaurados"},
    {"Error connecting to server", "Error conectando con el servidor"},
    {"WARNING: Software version out of date. Please download it from ",
     "ATENCIÓN: Hay una nueva versión de la aplicación disponible. Por favor actualice a la última "
     "versión"},
    {"Using latest version", "Usando la última versión"},
    {"New updater version downloaded, please close this version and run the newer one",
     "Nueva versión del actualizador descargada, por favor cierre esta versión y ejecute la nueva"},
    {"Could not connect to server due to outdated updater software version",
     "No se pudo conectar con el servidor porque la versión del actualizador está obsoleta"},
    {"Not connected to server", "No conectado al servidor"},
    {"Connecting to server...", "Conectando con el servidor..."},
    {"Connected to server\r\n", "Conectado al servidor\r\n"},
    {"Warning: raw format (only adm)", "Atención: formato raw (solo adm)"},
    {"Error: Device not logged", "Error: Dispositivo no identificado"},
    {"No new updates.", "No hay actualizaciones nuevas."},
    {"Selected file error", "Error en el fichero seleccionado"},
    {"Download success", "Descarga correcta"},
    {"Error: local data error", "Error: error en los datos locales"},
    {"Error: File not found", "Error: Fichero no encontrado"},
    {"Error: File is corrupt", "Error: El fichero está dañado"},
    {"Error: No data", "Error: Sin datos"},
    {"Error requesting file", "Error solicitando el fichero"},
    {"Products available", "Productos disponibles"},
    {"Reconnect", "Reconectar"},
    {"Update", "Actualizar"},
    {"Reset Settings", "Restablecer ajustes"},
    {"Edit Settings", "Editar ajustes"},
    {"Product:", "Producto:"},
    {"Serial:", "Serie:"},
    {"Prog. Date:", "Fecha prog.:"},
    {"Reseller:", "Distribuidor:"},
    {"Hw version: ", "Versión hw: "},
    {"Fw version:", "Versión fw:"},
    {"Fw details:", "Detalles fw:"},
    {"Update from file", "Actualizar desde fichero"},
    {"Update from server", "Actualizar desde servidor"},
};

}  // namespace

void BuildMessageTable(const std::string& makerWebAddress) {
  // Each text is assigned anew before the address is appended below, so a second call does not add
  // the address twice.
  for (int id = 0; id < kMessageCount; ++id) {
    MessageTable[id][0] = kMessages[id].English;
    MessageTable[id][1] = kMessages[id].Spanish;
  }
  // The English text ends with the maker's web address, a setting of the installation.
  MessageTable[kMessageOutOfDate][0] += makerWebAddress;
}

// The returned reference is to the caller's out, not to the table, so it is valid for as long as
// out is.
const std::string& MessageText(std::string& out, int id) {
  // This writes the shared global, so a lookup can change state: a MessageLanguage of 5 is 1
  // afterwards for other readers too.
  if (MessageLanguage > 1) MessageLanguage = 1;
  // The setting takes no negative values; should one appear, the English column is the safe read.
  const int column = MessageLanguage > 0 ? 1 : 0;
  // The last row is 62, so 63 is already out of range and the test uses >=.
  if (id >= kMessageCount) id = kMessageCount - 1;
  if (id < 0) id = 0;  // an out-of-range read would crash; id 0 is the empty message
  // The text is copied, so the caller may change out without touching the table.
  out = MessageTable[id][column];
  return out;
}

// The result is returned by value because out is local; passing on the reference from the other
// overload would leave it dangling.
std::string MessageText(int id) {
  std::string out;
  MessageText(out, id);
  return out;
}
