// The stand-in flowchart window: one command per menu item it serves.
package qz;

public class ModelWindow {
    public Command cmd_Cut = new Command("Cu&t", true);
    public Command cmd_Copy = new Command("&Copy", true);
    public Command cmd_Paste = new Command(null, false);
    public Command cmd_Delete;
    public Command cmd_SelectAll;
    public Command cmd_CopyDiagram;
    public Command cmd_IconInfo;
    public Command cmd_TextSettings;
    public Command cmd_FindOriginal;
    public Command cmd_Group;
    public Command cmd_Ungroup;
    public Command cmd_MoveToParent;
    public Command cmd_ShowParentWindow;
    public Command cmd_Redraw;
    public Command cmd_BackgroundColor;
    public Command cmd_ImportImage;
    public Command cmd_RemoveImage;
    public Command cmd_IconVisibility;
    public Command cmd_ToolSelect;
    public Command cmd_ToolReservoir;
    public Command cmd_ToolFormula;
    public Command cmd_ToolArc;
    public Command cmd_ToolFlow;
    public Command cmd_ToolSubmodel;
    public Command cmd_ToolText;
    public Command cmd_ArrangeFront;
    public Command cmd_ArrangeBack;
    public Command cmd_AlignLeft;
    public Command cmd_AlignRight;
    public Command cmd_AlignTop;
    public Command cmd_AlignBottom;
    public Command cmd_DistributeHorz;
    public Command cmd_DistributeVert;
    public Command cmd_SnapToGrid = new Command("&Snap To Grid", true);

    private final Document document = new Document();
    // What an AWT component keeps of its toolkit's peer.
    public java.awt.peer.ComponentPeer peer;

    public Document getDocument() { return document; }

    public void setVisible(boolean visible) { Stub.record("setVisible " + visible); }

    public native java.awt.Rectangle getWinRect();
}
