object dxBarCustomizingForm: TdxBarCustomizingForm
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Customize'
  ClientHeight = 310
  ClientWidth = 366
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object PanelTop: TPanel
    Left = 0
    Top = 0
    Width = 366
    Height = 6
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
  end
  object PanelLeft: TPanel
    Left = 0
    Top = 6
    Width = 8
    Height = 268
    Align = alLeft
    BevelOuter = bvNone
    TabOrder = 1
  end
  object PanelRight: TPanel
    Left = 358
    Top = 6
    Width = 8
    Height = 268
    Align = alRight
    BevelOuter = bvNone
    TabOrder = 2
  end
  object PanelBottom: TPanel
    Left = 0
    Top = 274
    Width = 366
    Height = 36
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 4
    object BHelp: TSpeedButton
      Left = 8
      Top = 7
      Width = 24
      Height = 23
      OnClick = BHelpClick
    end
    object BClose: TButton
      Left = 283
      Top = 7
      Width = 75
      Height = 23
      Cancel = True
      Caption = 'Close'
      Default = True
      TabOrder = 0
      OnClick = BCloseClick
    end
  end
  object PageControl: TPageControl
    Left = 8
    Top = 6
    Width = 350
    Height = 268
    ActivePage = TabSheet1
    Align = alClient
    TabOrder = 3
    OnChange = PageControlChange
    object TabSheet1: TTabSheet
      Caption = ' Toolbars '
      object LabelToobars: TLabel
        Left = 4
        Top = 6
        Width = 44
        Height = 13
        Caption = 'Toolb&ars:'
      end
      object BarsListBoxPlace: TListBox
        Left = 4
        Top = 22
        Width = 227
        Height = 213
        ItemHeight = 13
        TabOrder = 0
      end
      object BBarNew: TButton
        Left = 236
        Top = 22
        Width = 104
        Height = 22
        Caption = '&New...'
        TabOrder = 1
        OnClick = BBarNewClick
      end
      object BBarRename: TButton
        Left = 236
        Top = 51
        Width = 104
        Height = 22
        Caption = 'R&ename...'
        TabOrder = 2
        OnClick = BBarRenameClick
      end
      object BBarDelete: TButton
        Left = 236
        Top = 80
        Width = 104
        Height = 22
        Caption = '&Delete'
        TabOrder = 3
        OnClick = BBarDeleteClick
      end
      object BBarReset: TButton
        Left = 236
        Top = 109
        Width = 104
        Height = 22
        Caption = '&Reset...'
        TabOrder = 4
        OnClick = BBarResetClick
      end
    end
    object TabSheet2: TTabSheet
      Caption = ' Commands '
      object CommandsHeaderPanel: TPanel
        Left = 0
        Top = 0
        Width = 342
        Height = 25
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object LabelCategories: TLabel
          Left = 4
          Top = 6
          Width = 53
          Height = 13
          Caption = 'Cate&gories:'
          FocusControl = LCategories
        end
        object LabelCommands: TLabel
          Left = 144
          Top = 6
          Width = 55
          Height = 13
          Caption = 'Comman&ds:'
        end
        object CategoriesModifyPlace: TLabel
          Left = 70
          Top = 4
          Width = 65
          Height = 17
          AutoSize = False
          Visible = False
        end
        object CommandsModifyPlace: TLabel
          Left = 273
          Top = 4
          Width = 65
          Height = 17
          AutoSize = False
          Visible = False
        end
      end
      object LCategories: TListBox
        Left = 4
        Top = 25
        Width = 135
        Height = 151
        ItemHeight = 13
        TabOrder = 1
        OnClick = LCategoriesClick
      end
      object LCommandsPlace: TListBox
        Left = 144
        Top = 25
        Width = 194
        Height = 151
        ItemHeight = 13
        TabOrder = 2
      end
      object DescriptionPanel: TPanel
        Left = 0
        Top = 180
        Width = 342
        Height = 60
        Align = alBottom
        BevelOuter = bvNone
        TabOrder = 3
        object LabelDescription: TLabel
          Left = 4
          Top = 2
          Width = 63
          Height = 13
          Caption = 'Description  '
        end
        object BevelDescription: TBevel
          Left = 67
          Top = 9
          Width = 271
          Height = 2
          Shape = bsTopLine
        end
        object DescriptionLabel: TLabel
          Left = 12
          Top = 20
          Width = 326
          Height = 30
          AutoSize = False
          WordWrap = True
        end
      end
    end
    object TabSheet3: TTabSheet
      Caption = ' Options '
      object StandardOptionsPanel: TPanel
        Left = 0
        Top = 0
        Width = 342
        Height = 240
        Align = alClient
        BevelOuter = bvNone
        TabOrder = 0
        object LabelMenuAnimations: TLabel
          Left = 12
          Top = 90
          Width = 87
          Height = 13
          Caption = '&Menu animations:'
          FocusControl = ComboBoxMenuAnimations
        end
        object CBLargeIcons: TCheckBox
          Left = 12
          Top = 10
          Width = 320
          Height = 17
          Caption = '&Large icons'
          TabOrder = 0
          OnClick = CBLargeIconsClick
        end
        object CBHint1: TCheckBox
          Left = 12
          Top = 34
          Width = 320
          Height = 17
          Caption = 'Show Tool&Tips on toolbars'
          TabOrder = 1
          OnClick = CBHint1Click
        end
        object CBHint2: TCheckBox
          Left = 28
          Top = 58
          Width = 304
          Height = 17
          Caption = 'Show s&hortcut keys in ToolTips'
          TabOrder = 2
          OnClick = CBHint2Click
        end
        object ComboBoxMenuAnimations: TComboBox
          Left = 104
          Top = 86
          Width = 100
          Height = 21
          Style = csDropDownList
          TabOrder = 3
          OnClick = ComboBoxMenuAnimationsClick
        end
      end
      object EnhancedOptionsPanel: TPanel
        Left = 0
        Top = 0
        Width = 342
        Height = 240
        Align = alClient
        BevelOuter = bvNone
        TabOrder = 1
        object Label3: TLabel
          Left = 4
          Top = 6
          Width = 163
          Height = 13
          Caption = 'Personalized Menus and Toolbars  '
        end
        object Bevel1: TBevel
          Left = 167
          Top = 13
          Width = 171
          Height = 2
          Shape = bsTopLine
        end
        object Label2: TLabel
          Left = 4
          Top = 112
          Width = 30
          Height = 13
          Caption = 'Other  '
        end
        object Bevel2: TBevel
          Left = 34
          Top = 119
          Width = 304
          Height = 2
          Shape = bsTopLine
        end
        object Label1: TLabel
          Left = 12
          Top = 206
          Width = 87
          Height = 13
          Caption = '&Menu animations:'
          FocusControl = ComboBoxMenuAnimationsEx
        end
        object CBMenusShowRecentItemsFirst: TCheckBox
          Left = 12
          Top = 26
          Width = 320
          Height = 17
          Caption = 'Me&nus show recently used commands first'
          TabOrder = 0
          OnClick = CBMenusShowRecentItemsFirstClick
        end
        object CBShowFullMenusAfterDelay: TCheckBox
          Left = 28
          Top = 50
          Width = 304
          Height = 17
          Caption = 'Show f&ull menus after a short delay'
          TabOrder = 1
          OnClick = CBShowFullMenusAfterDelayClick
        end
        object BResetUsageData: TButton
          Left = 12
          Top = 76
          Width = 121
          Height = 23
          Caption = '&Reset my usage data'
          TabOrder = 2
          OnClick = BResetUsageDataClick
        end
        object CBLargeIconsEx: TCheckBox
          Left = 12
          Top = 132
          Width = 320
          Height = 17
          Caption = '&Large icons'
          TabOrder = 3
          OnClick = CBLargeIconsClick
        end
        object CBHint1Ex: TCheckBox
          Left = 12
          Top = 156
          Width = 320
          Height = 17
          Caption = 'Show Tool&Tips on toolbars'
          TabOrder = 4
          OnClick = CBHint1Click
        end
        object CBHint2Ex: TCheckBox
          Left = 28
          Top = 180
          Width = 304
          Height = 17
          Caption = 'Show s&hortcut keys in ToolTips'
          TabOrder = 5
          OnClick = CBHint2Click
        end
        object ComboBoxMenuAnimationsEx: TComboBox
          Left = 104
          Top = 202
          Width = 100
          Height = 21
          Style = csDropDownList
          TabOrder = 6
          OnClick = ComboBoxMenuAnimationsClick
        end
      end
    end
  end
end
