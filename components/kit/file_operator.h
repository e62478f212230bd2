// Copies, moves, renames and deletes lists of files and folders as the
// desktop's file manager would: deleting with undo goes to the trash,
// confirmations go through the application's message boxes.
#pragma once

#include <QStringList>

#include "platform/component.h"

namespace kit {

class TKitFileOperator;

enum TFileOperation { foCopy, foDelete, foMove, foRename };
enum TFileOperFlag {
  flAllowUndo,
  flConfirmMouse,
  flFilesOnly,
  flMultiDest,
  flNoConfirmation,
  flNoConfirmMkDir,
  flRenameOnCollision,
  flSilent,
  flSimpleProgress,
  flNoErrorUI
};
// A set of TFileOperFlag: bit n is flag n.
using TFileOperFlags = unsigned;
constexpr TFileOperFlags FileOperFlag(TFileOperFlag f) { return 1u << f; }

// A list of names separated by ";" or "|"; empty parts are dropped.
QStringList SplitFileList(const QString& Names);

class TKitFileOperator : public platform::TNonVisualComponent {
  Q_OBJECT
  // TFileOperation and a set of TFileOperFlag as numbers.
  Q_PROPERTY(int Operation READ OperationProp WRITE SetOperationProp)
  Q_PROPERTY(int Options READ OptionsProp WRITE SetOptionsProp)
  Q_PROPERTY(QString ProgressTitle READ ProgressTitle WRITE SetProgressTitle)
  Q_PROPERTY(QString Source READ Source WRITE SetSource)
  Q_PROPERTY(QString Destination READ Destination WRITE SetDestination)
public:
  explicit TKitFileOperator(platform::TComponent* AOwner);

  // Whether the user stopped any part of the last Execute.
  bool Aborted() const { return aborted_; }
  TFileOperation Operation() const { return operation_; }
  void SetOperation(TFileOperation Value) { operation_ = Value; }
  TFileOperFlags Options() const { return options_; }
  void SetOptions(TFileOperFlags Value) { options_ = Value; }
  QString ProgressTitle() const { return progressTitle_; }
  void SetProgressTitle(const QString& Value) { progressTitle_ = Value; }
  // Names separated by ";" or "|".
  QString Source() const { return source_; }
  void SetSource(const QString& Value);
  QString Destination() const { return destination_; }
  void SetDestination(const QString& Value);
  // The same as lists, for names that hold ";" or "|" themselves.
  QStringList SourceList() const { return sourceList_; }
  void SetSourceList(const QStringList& Value);
  QStringList DestinationList() const { return destList_; }
  void SetDestinationList(const QStringList& Value);

  // True when every name was handled; false on an error or when the user
  // stopped (then Aborted).
  virtual bool Execute();

private:
  int OperationProp() const { return operation_; }
  void SetOperationProp(int v) { operation_ = TFileOperation(v); }
  int OptionsProp() const { return int(options_); }
  void SetOptionsProp(int v) { options_ = TFileOperFlags(v); }

  bool Has(TFileOperFlag f) const { return (options_ & FileOperFlag(f)) != 0; }
  // Yes/No/Cancel through the message boxes unless flNoConfirmation.
  int Confirm(const QString& Text);
  void Error(const QString& Text);
  QStringList ExpandSources() const;
  bool DeleteOne(const QString& Name);
  bool TransferOne(const QString& Name, QString Target, bool Move);
  bool CopyTree(const QString& From, const QString& To);

  bool aborted_ = false;
  bool cancelled_ = false;
  TFileOperation operation_ = foCopy;
  TFileOperFlags options_ = 33;
  QString progressTitle_;
  QString source_;
  QString destination_;
  QStringList sourceList_;
  QStringList destList_;
};

}  // namespace kit
