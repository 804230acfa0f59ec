#pragma once
// UPrincipal: the strata generator's main window and its strata engine.
//
// The window names an Access database and a table, opens them, lists the table's fields and
// rows, holds the options of a run and binds the commands. A run ("Gerar Estrato") grows a
// binary tree of strata in tvArvore: every node is the subset of the table selected by the
// SQL conditions on its path, split by the cut (a value or a band of one attribute) whose
// allocation criterion, computed from aggregate queries of the target attribute, is the
// smallest. The reasoning goes to the log mm1; at the end the report lists every leaf as a
// stratum (its SQL in Mestrato, its variance, mean and size in Redit1).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cx/editors/cxCheckBox.h"
#include "cx/editors/cxMemo.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/controls/cxButtons.h"
#include "cx/editors/choices/cxRadioGroup.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridDBTableView.h"
#include "dx/Forward.h"
#include "lib/JvAppIniStorage.h"
#include "lib/JvDialogs.h"
#include "lib/JvFormPlacement.h"
#include "lib/JvProgressDialog.h"
#include "lib/JvRadioGroup.h"
#include "lib/JvToolEdit.h"
#include "lib/JvgPage.h"
#include "platform/data/ADODB.h"
#include "platform/gui/CheckLst.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Variants.h"

// The result of one candidate cut. A fresh record is all zero with the variants empty and no
// cut marked.
struct tRegVar {
  Variant Campo;   // the attribute's name once a cut was evaluated
  Variant Limite;  // upper bound of a band cut; the value itself for a value cut
  Variant Valor;   // lower bound of a band cut; the value itself for a value cut
  double Criterio = 0.0;  // allocation criterion; smaller is better
  double Variancia1 = 0.0;
  double Variancia2 = 0.0;
  Integer Qtde2 = 0;
  Integer Qtde1 = 0;
  double Peso2 = 0.0;
  double Peso1 = 0.0;
  Integer Estratos = 0;
  // Whether this is a cut that may be chosen: both parts hold target values and the criterion
  // was computed. Only such cuts compete, whatever the size of their criterion, so the tree
  // does not depend on the unit the target is written in.
  bool Valid = false;
};

// What a node inherits from the cut that made it (handed down by value).
struct tRegContexto {
  Integer QtdeIrmao = 0;
  Integer QtdeProprio = 0;
  double PesoIrmao = 0.0;
  double PesoProprio = 0.0;
  double CriterioPai = 0.0;
  Integer Estratos = 0;
};

// The options of one run, read from the window once as it starts: the whole tree is grown from
// them, whatever the user changes on the window meanwhile (that is for the next run).
struct RunOptions {
  std::string Target;                   // the checked target attribute ("" when none)
  std::vector<std::string> Attributes;  // the checked candidate attributes, in list order
  std::vector<std::string> Mandatory;   // the checked mandatory fields, in list order
  Integer Type = -1;                    // the allocation type's index (0-3 when chosen)
  bool Categories = false;              // continuous values cut into categories
  // The spin editors' values as 32-bit integers; empty when an editor holds no such number.
  std::optional<Integer> CategoryCount;
  std::optional<Integer> Levels;
  std::optional<Integer> Minimum;
  // The extra condition, each typed line break read as a blank.
  std::string Condition;
};

class AnsweringWhileBusy;

class TFrmPrincipal : public TForm {
  RTL_DECLARE_CLASS(TFrmPrincipal, TForm)
public:
  explicit TFrmPrincipal(TComponent* AOwner);
  ~TFrmPrincipal() override;

  // The engine's page cache during a run, in KB.
  static constexpr Integer RunPageCacheKb = 64 * 1024;

  // Published components of the stored description.
  TdxSideBar* dxSideBar1 = nullptr;
  TdxStatusBar* dxStatusBar1 = nullptr;
  TdxBarManager* dxBarManager1 = nullptr;
  TdxBarButton* btnGeraestrato = nullptr;
  TdxBarButton* SalvarCFG = nullptr;
  TdxBarButton* btnAbrir = nullptr;
  TdxBarButton* btnSalvarProjetos = nullptr;
  TdxBarButton* BtnSalva = nullptr;
  TdxBarSubItem* dxBarSubItem1 = nullptr;
  TPanel* Painel = nullptr;
  TPanel* PSuperior = nullptr;
  TPanel* PDados = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TJvFilenameEdit* EdArquivo = nullptr;
  TcxButton* BtnAbrirBanco = nullptr;
  TcxButton* BtnGerarEstrato = nullptr;
  TCheckListBox* CamposObrigatorios = nullptr;
  TCheckListBox* CamposDependentes = nullptr;
  TCheckListBox* CamposIndependentes = nullptr;
  TEdit* edTabela = nullptr;
  TcxMemo* clausula = nullptr;
  TJvgPageControl* JvgPageControl1 = nullptr;
  TTabSheet* TabConfiguracao = nullptr;
  TJvgPageControl* JvgPageControl2 = nullptr;
  TTabSheet* TabValoresContinuos = nullptr;
  TTabSheet* TabTipoAmostragem = nullptr;
  TTabSheet* TabCriterioParada = nullptr;
  TcxCheckBox* ckCategoria = nullptr;
  TLabel* Label8 = nullptr;
  TcxSpinEdit* cxCatValoresContinuos = nullptr;
  TcxRadioGroup* GrTipo = nullptr;
  TLabel* Label9 = nullptr;
  TcxSpinEdit* cxQtdeMinCasos = nullptr;
  TJvRadioGroup* CxTipoParada = nullptr;
  TLabel* Label4 = nullptr;
  TcxSpinEdit* cxNiveis = nullptr;
  TLabel* Label7 = nullptr;
  TcxSpinEdit* cxGanho = nullptr;
  TPageControl* Paginas = nullptr;
  TTabSheet* Dados = nullptr;
  TcxGrid* Grade = nullptr;
  TcxGridDBTableView* GradeDBTableView1 = nullptr;
  TcxGridLevel* GradeLevel1 = nullptr;
  TTabSheet* Detalhes = nullptr;
  TMemo* mm1 = nullptr;
  TTabSheet* Estrato = nullptr;
  TcxMemo* Mestrato = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TTreeView* tvArvore = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TRichEdit* Redit1 = nullptr;
  TADOConnection* Con = nullptr;
  TADOQuery* Tabela = nullptr;
  TDataSource* DsTabela = nullptr;
  TADOQuery* Query = nullptr;
  TJvSaveDialog* JSalvar = nullptr;
  TImageList* LIGrandes = nullptr;
  TImageList* LIPequenas = nullptr;
  TPopupMenu* MenuArvore = nullptr;
  TMenuItem* ExportarExcel1 = nullptr;
  TPopupMenu* MenuRel = nullptr;
  TMenuItem* MenuItem1 = nullptr;
  TJvProgressDialog* Aguarde = nullptr;
  TJvAppIniFileStorage* JvAppIniFileStorage1 = nullptr;
  TJvFormStorage* IniSave = nullptr;

  // Published handlers.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void BtnAbrirBancoClick(TObject* Sender);
  void EdArquivoExit(TObject* Sender);
  void EdArquivoChange(TObject* Sender);
  void BtnGerarEstratoClick(TObject* Sender);
  void btnGeraestratoClick(TObject* Sender);
  void CamposDependentesClick(TObject* Sender);
  void ckCategoriaClick(TObject* Sender);
  void cxTipoParadaClick(TObject* Sender);
  void ExportarExcel1Click(TObject* Sender);
  void MenuItem1Click(TObject* Sender);
  void BtnSalvaClick(TObject* Sender);
  void SalvarCFGClick(TObject* Sender);
  void IniSaveSavePlacement(TObject* Sender);
  void IniSaveRestorePlacement(TObject* Sender);
  void AguardeCancel(TObject* Sender);

  // The strata engine.
  void ContaRegistros();
  void DivideObrigatorio(TTreeNode* No, const std::string& Campo, const std::string& Clausula, tRegContexto Contexto);
  void CresceNo(const std::string& Clausula, TTreeNode* No, tRegContexto Contexto);
  tRegVar BuscaMelhorCorte(const std::string& Campo, const std::string& Clausula, tRegContexto Contexto);
  tRegVar AvaliaCorteFaixa(const std::string& Campo, const Variant& v, const std::string& Clausula, Integer tipo,
                           tRegContexto Contexto);
  tRegVar AvaliaCorteValor(const std::string& Campo, const Variant& v, const std::string& Clausula, Integer tipo,
                           tRegContexto Contexto);
  // The target's variance and the count of its values in a part of a cut (zeros when none).
  struct PartTotals {
    double Variance = 0;
    Integer Count = 0;
    // Whether the part's query was answered (a failed first part counts as empty, unread).
    bool Read = false;
    // Whether Variance is the part's variance: false when the part holds target values too
    // large for their variance to be computed (it is then no number, and never 0).
    bool VarianceKnown = true;
  };
  PartTotals partTotals(const std::string& Sql);
  // The same for a cut's first part: a failed query is shown and counts as an empty part.
  PartTotals firstPartTotals(const std::string& Sql);
  // A cut of Campo as evaluated: a valid cut with its criterion, parts and weights when both
  // parts hold target values, their variances are known and the criterion was computed
  // (Computed) as a number, else no criterion and the sizes the node inherited. The caller
  // sets its value and bound.
  tRegVar evaluatedCut(const std::string& Campo, long double Criterion, bool Computed, const PartTotals& First,
                       const PartTotals& Second, double FirstWeight, double SecondWeight,
                       const tRegContexto& Contexto);
  double ConsultaMinimo(const std::string& Campo);
  double ConsultaMaximo(const std::string& Campo);
  void MontaResumo(const std::string& Campo);
  // Both add the report's lines, each ended by CR LF, to Report.
  void RelataEstratos(const std::string& Campo, std::string& Report);
  void RelataEstrato(const std::string& Campo, const std::string& S, Integer n, std::string& Report);
  // Adds Report's lines at the end of the report's page and empties Report.
  void showReportPiece(std::string& Report);

  // Private state read by tests.
  const std::string& NomeTabelaAtual() const { return NomeTabela; }
  Integer TotalRegistrosAtual() const { return TotalRegistros; }
  const std::string& CampoMetaAtual() const { return CampoMeta; }
  // Whether a run or an "Abrir" is in progress (commands that would re-enter it are refused
  // meanwhile).
  bool Running() const { return running_; }

private:
  // The program's display of the errors that reach the application: a failure to save the
  // window's settings (as it closes, or from "Salvar Configuração") is told in the program's
  // words, naming the settings file and why; any other error is shown as the class library
  // shows it.
  void applicationException(TObject* Sender, const Exception& E);
  // Tells the user, before the settings are written back, that the settings file could not be
  // read (it held nothing the program reads as settings, or could not be opened) and what
  // happens to it; answers whether the defaults are to be written over the file now (false
  // when it could not be opened: the start leaves it as it is).
  bool tellSettingsUnread();
  // The probe value of BuscaMelhorCorte: the first distinct value of Campo under the node.
  void PrimeiroValor(const std::string& Campo, const std::string& Clausula, Variant& v);
  // One query on Con with the one SQL text, opened; freed by the caller's unique_ptr.
  std::unique_ptr<TADOQuery> openQuery(const std::string& Sql);
  void log(const std::string& Line);
  // Leaves the run (to its own handler) once the user cancelled it in the progress dialog or
  // closed the program.
  void stopWhenCancelled();
  // The extra condition of the root as typed in clausula, each typed line break read as a blank.
  std::string extraCondition();
  // The window's options of a run, as they stand now.
  RunOptions readRunOptions();
  // Empties the four result pages alike: the log, the tree, the stratum list and the report.
  void clearResults();
  void saveTree();
  // The database file EdArquivo names; a relative name lies in the program's folder.
  std::string databaseFile();
  // Runs Save on FileName; a failure is told in a message naming the file.
  void saveFile(const std::string& FileName, const std::function<void(const std::string&)>& Save);
  // Why the run cannot start with the window's present options ("" when it can): a choice
  // missing, a number out of range, an extra condition holding an SQL comment.
  std::string runRefusal(const RunOptions& Options);
  // A change of the table's name in edTabela: the run waits for "Abrir".
  void tableNameChange(TObject* Sender);
  // "*" on the tree: every node under the selected one opened, the list painted once.
  void treeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // A change of the grid's row that the table refused: its message names the table and the
  // file in the user's words instead of the database layer's.
  void tablePostError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action);
  // A delete of the grid's row that the table refused, told in the same words.
  void tableDeleteError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action);
  // Why the extra condition cannot be used on the table ("" when it can), in one sentence.
  std::string conditionRefusal(const std::string& Condition);
  // What follows "Não foi possível abrir a tabela " when opening failed (FileOpened: whether the
  // file itself opened), and when the search of one attribute failed: which table, file or
  // field, and what went wrong with it.
  std::string openFailure(const Exception& E, bool FileOpened);
  std::string searchFailure(const Exception& E, const std::string& Campo);
  // What those messages say first when the search of Campo failed: the table and the field.
  std::string searchSubject(const std::string& Campo);
  // Whether GrTipo names one of the four allocation types.
  static bool typeChosen(Integer Type);
  // Brings the page holding GrTipo to the front and focuses the group, so that the type the
  // run asks for can be chosen at once.
  void showTypeChoice();
  // Whether Campo holds a null anywhere in the table, asked once a run: a cut's second part then
  // takes the rows whose Campo is null.
  bool hasNulls(const std::string& Campo);
  // Whether the target's values are numbers the variance can be computed from; a message
  // naming the target when they are not.
  bool targetIsNumeric();
  // A statistic of the target (a variance or a mean) read from Field, over Count target values:
  // false when there are values but the statistic is no number (the database gives none when
  // the values are too large for it), which the run then tells once.
  bool targetStatistic(TField* Field, Integer Count, double& Value);
  // A statistic of the target as the report writes it: "%8.4f", or words saying that it could
  // not be computed.
  std::string reportStatistic(TField* Field, Integer Count);
  // Tells, once a run, that Campo's values lie too far apart for its bands to be computed.
  void noteAttributeTooLarge(const std::string& Campo);
  // Tells, in one sentence, that the run met target values too large for their variance.
  void tellTargetTooLarge();
  // The criterion of allocation types 0-2 for a cut's two parts, with its weighted terms,
  // logged; false when it cannot be computed (a part's variance unknown, no target value in
  // the node, or a weight or the result beyond a double).
  bool partsCriterion(Integer tipo, const PartTotals& First, const PartTotals& Second, const tRegContexto& Contexto,
                      long double& Criterion, double& FirstWeight, double& SecondWeight);
  std::string NomeTabela;
  Integer TotalRegistros = 0;
  std::string CampoMeta;
  bool running_ = false;
  // The options of the present run (of the last one, once it ended).
  RunOptions run_;
  // The searches of an attribute's best cut during the present run that ended, and that failed.
  Integer searchesDone_ = 0;
  Integer searchesFailed_ = 0;
  // The strata the report of the present run lists (its progress goes across them).
  Integer reportStrata_ = 0;
  // The answers of hasNulls during the present run, by the attribute's name in capitals.
  std::map<std::string, bool> nullableAttributes_;
  // Whether the present run met target values too large for their variance or mean, and the
  // attributes whose bands could not be computed for how far apart their values lie.
  bool targetTooLarge_ = false;
  // A cut of finite variances was dropped because its parts' weights (or its criterion) lie
  // beyond a double.
  bool weightsTooLarge_ = false;
  std::vector<std::string> attributesTooLarge_;
};

namespace UPrincipalUnit {
void Initialize();
void Finalize();
}  // namespace UPrincipalUnit
