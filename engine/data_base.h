// TDataBase: the index of one search zone, a folder that ties a word index (its data server) and a
// document storage together.
//
// The folder holds "database.ini", the storage ("index", "Stor_<n>.CNK") and the server's blocks
// ("Block_<n>.IND", ".CNK"); these are the files a database owns. "database.ini" is written anew
// on creation, CR LF and spaces around "=" (on-disk format):
//   [DataBase] / Name = <name> / Title = <title> / Server = <server> / Storage = <folder> /
//   [Base] / (empty line) / [Storage]
// The server and storage later fill "Base" and "Storage", and section "DataSources" lists the data
// sources that fed the database ("Count", "Data0", ...).
//
// Adding a document stores its descriptor (which yields the identifier) and then indexes its
// fields under that identifier; searching asks the server; reading and removing go to storage.
// The database owns its storage and its data source list, never its server (borrowed from the
// data server registry, which outlives it).
//
// Result codes in `Status` (engine/result_codes.h): 258 the name, folder, "database.ini" or
// storage cannot be made; 259 "database.ini" without "Name", or a failed Open (box "DataServer:
// can't open database !"); 262 close or delete while busy ("BASE_IS_BUSY" on delete); 264 no
// server. Boxes are titled "Quarrix Error". Single thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/abstract_data_server.h"
#include "engine/data_provider_info.h"
#include "engine/storage.h"

namespace qx {

class TDataBase : public TDataProviderInfo {
 public:
  // Creates the database `name` in the folder <database_root>/<name>. The name must be one safe
  // path component (engine/path_component.h) and the root an absolute path. A folder that exists
  // already is taken only when it is empty or holds a "database.ini" with a section "DataBase"; its
  // database files are deleted first. Anything else, or any failure, gives `Status` 258; a refused
  // name or folder changes nothing on disk.
  TDataBase(std::string_view database_root, std::string_view name, std::string_view title,
            std::string_view server_name);
  // Loads the database of a folder from its "database.ini": `Status` 1, or 259 when the file gives
  // no "Name".
  explicit TDataBase(std::string_view directory);
  TDataBase(const TDataBase&) = delete;
  TDataBase& operator=(const TDataBase&) = delete;

  // Opens the server and the storage with the same mode bits (kOpenCreate, kOpenIndex,
  // kOpenSearch): 1; 264 without a server; 259 after the box when either fails, having closed
  // again only what this call opened.
  int32_t Open(int32_t mode);
  // Closes the server, then the storage: 1, or 262 when either refuses (busy).
  int32_t Close();

  // Stores the block's descriptor field (the one whose flag word is DESCRIPTOR_FIELD) with the
  // given descriptor as its value, then indexes the block under the new identifier. The new
  // identifier, or 0 when the block has no descriptor field, the store fails, or the word index
  // refuses the document (it is then stored marked removed); `Status` holds the failure's code.
  uint32_t AddDocument(const std::string& descriptor, const TRecBlock& block);
  // The server's Search: the number of identifiers, 145 for a rejected word, 0 without a server.
  int32_t Search(const TRecString& field, TIDList& list);
  // Storage's ReadDocument and MarkRemoved: 1 or 0.
  int32_t ReadDocument(uint32_t id, TRecBlock& block);
  int32_t RemoveDocument(uint32_t id);

  // Records a data source name once, in `DataSources` and in the list of "database.ini": 1, also
  // when it was recorded already; 0 when the file cannot be written (nothing recorded then).
  int32_t AddDataSource(std::string_view name);

  // Deletes the files the database owns, then its folder: 1 (also when the folder stays because it
  // holds other files: box "Can't remove Data Base directory <folder>"); 262 with the box
  // "BASE_IS_BUSY" while the server or storage is busy, deleting nothing.
  int32_t Delete();

  std::string IniPath;
  std::string ServerName;
  std::string DatabaseDir;
  TAbstractDataServer* Server = nullptr;  // borrowed from the data server registry
  std::unique_ptr<TStorage> Storage;
  std::vector<std::string> DataSources;

 private:
  bool PrepareFolder();
  bool WriteSettings(std::string_view title, std::string_view server_name) const;
};

}  // namespace qx
