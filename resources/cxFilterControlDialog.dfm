object fmFilterControlDialog: TfmFilterControlDialog
  Left = 0
  Top = 0
  Width = 526
  Height = 363
  BorderIcons = [biSystemMenu]
  Caption = 'Filter builder'
  Color = clBtnFace
  Constraints.MinHeight = 165
  Constraints.MinWidth = 520
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poDefaultPosOnly
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object pnlBottom: TPanel
    Left = 0
    Top = 291
    Width = 518
    Height = 38
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 0
    object btOpen: TcxButton
      Left = 6
      Top = 8
      Width = 74
      Height = 23
      Caption = '&Open...'
      TabOrder = 0
      OnClick = acOpenExecute
      UseSystemPaint = False
    end
    object btSave: TcxButton
      Left = 85
      Top = 8
      Width = 76
      Height = 23
      Caption = 'Save &As...'
      TabOrder = 1
      OnClick = acSaveExecute
      UseSystemPaint = False
    end
    object pnlBottomRight: TPanel
      Left = 270
      Top = 0
      Width = 248
      Height = 38
      Align = alRight
      BevelOuter = bvNone
      TabOrder = 2
      object btOk: TcxButton
        Left = 7
        Top = 8
        Width = 74
        Height = 23
        Caption = 'OK'
        ModalResult = 1
        TabOrder = 0
        OnClick = acOkExecute
        UseSystemPaint = False
      end
      object btCancel: TcxButton
        Left = 88
        Top = 8
        Width = 75
        Height = 23
        Cancel = True
        Caption = 'Cancel'
        ModalResult = 2
        TabOrder = 1
        UseSystemPaint = False
      end
      object btApply: TcxButton
        Left = 167
        Top = 8
        Width = 75
        Height = 23
        Caption = '&Apply'
        TabOrder = 2
        OnClick = acApplyExecute
        UseSystemPaint = False
      end
    end
  end
  object OpenDialog: TOpenDialog
  end
  object SaveDialog: TSaveDialog
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
  end
end
