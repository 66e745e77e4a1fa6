// Accessors and lookups of the model's static tables.
#include "tables/model_tables.h"

#include <cstring>

static constinit const TableVector<OptionItemRow> kOptionItemTable = {kOptionItemCount, kOptionItemRows};
static constinit const TableVector<RpdNameRow> kRpdNameTable = {kRpdNameCount, kRpdNameRows};
static constinit const TableVector<ValueSymbol> kValueSymbolTable1 = {kValueSymbolCount1, kValueSymbolRows1};
static constinit const TableVector<ValueSymbol> kValueSymbolTable2 = {kValueSymbolCount2, kValueSymbolRows2};
static constinit const TableVector<MessageRow> kMessageTable = {kMessageCount, kMessageRows};

const TableVector<OptionItemRow>* GetOptionItemTable() { return &kOptionItemTable; }
const TableVector<RpdNameRow>* GetRpdNameTable() { return &kRpdNameTable; }
const TableVector<MessageRow>* GetMessageTable() { return &kMessageTable; }

const TableVector<ValueSymbol>* GetValueSymbolTable(int part) {
  if (part == 1) return &kValueSymbolTable1;
  if (part == 2) return &kValueSymbolTable2;
  return nullptr;
}

static bool SameName(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

const RpdNameRow* FindRpdName(const char* name) {
  if (name == nullptr) return nullptr;
  const TableVector<RpdNameRow>* t = GetRpdNameTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (SameName(t->rows[i].name, name)) return &t->rows[i];
  }
  return nullptr;
}

const RpdNameRow* FindRpdNameByKey(WORD key) {
  const TableVector<RpdNameRow>* t = GetRpdNameTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (t->rows[i].key == key) return &t->rows[i];
  }
  return nullptr;
}

const ValueSymbol* FindOptionValue(WORD settingId, WORD optionCode) {
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* t = GetValueSymbolTable(part);
    for (WORD i = 0; i < t->count; ++i) {
      const ValueSymbol& s = t->rows[i];
      if (s.settingId == settingId && s.optionCode == optionCode) return &s;
    }
  }
  return nullptr;
}

const ValueSymbol* FindOptionValueByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* t = GetValueSymbolTable(part);
    for (WORD i = 0; i < t->count; ++i) {
      if (SameName(t->rows[i].name, name)) return &t->rows[i];
    }
  }
  return nullptr;
}

const MessageRow* FindMessage(WORD messageId) {
  const TableVector<MessageRow>* t = GetMessageTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (t->rows[i].messageId == messageId) return &t->rows[i];
  }
  return nullptr;
}

const MessageRow* FindMessageByName(const char* name) {
  if (name == nullptr) return nullptr;
  const TableVector<MessageRow>* t = GetMessageTable();
  for (WORD i = 0; i < t->count; ++i) {
    if (SameName(t->rows[i].name, name)) return &t->rows[i];
  }
  return nullptr;
}
