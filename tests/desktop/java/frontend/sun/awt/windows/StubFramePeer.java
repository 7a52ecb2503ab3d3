// The stand-in of an AWT frame's peer: pData holds the number of the
// native peer record of its window; everything else does nothing.
package sun.awt.windows;

import java.awt.*;
import java.awt.event.FocusEvent;
import java.awt.event.PaintEvent;
import java.awt.image.ColorModel;
import java.awt.image.VolatileImage;
import java.awt.peer.ComponentPeer;
import java.awt.peer.ContainerPeer;
import java.awt.peer.FramePeer;

public class StubFramePeer implements FramePeer {
    public long pData;

    public StubFramePeer(long pData) { this.pData = pData; }

    // FramePeer
    public void setTitle(String title) {}
    public void setMenuBar(MenuBar bar) {}
    public void setResizable(boolean resizable) {}
    public void setState(int state) {}
    public int getState() { return 0; }
    public void setMaximizedBounds(Rectangle bounds) {}
    public void setBoundsPrivate(int x, int y, int width, int height) {}
    public Rectangle getBoundsPrivate() { return null; }
    public void emulateActivation(boolean activate) {}
    // WindowPeer
    public void toFront() {}
    public void toBack() {}
    public void updateAlwaysOnTopState() {}
    public void updateFocusableWindowState() {}
    public void setModalBlocked(Dialog blocker, boolean blocked) {}
    public void updateMinimumSize() {}
    public void updateIconImages() {}
    public void setOpacity(float opacity) {}
    public void setOpaque(boolean opaque) {}
    public void updateWindow() {}
    public void repositionSecurityWarning() {}
    // ContainerPeer
    public Insets getInsets() { return null; }
    public void beginValidate() {}
    public void endValidate() {}
    public void beginLayout() {}
    public void endLayout() {}
    // ComponentPeer
    public boolean isObscured() { return false; }
    public boolean canDetermineObscurity() { return false; }
    public void setVisible(boolean visible) {}
    public void setEnabled(boolean enabled) {}
    public void paint(Graphics g) {}
    public void print(Graphics g) {}
    public void setBounds(int x, int y, int width, int height, int op) {}
    public void handleEvent(AWTEvent e) {}
    public void coalescePaintEvent(PaintEvent e) {}
    public Point getLocationOnScreen() { return null; }
    public Dimension getPreferredSize() { return null; }
    public Dimension getMinimumSize() { return null; }
    public ColorModel getColorModel() { return null; }
    public Graphics getGraphics() { return null; }
    public FontMetrics getFontMetrics(Font font) { return null; }
    public void dispose() {}
    public void setForeground(Color c) {}
    public void setBackground(Color c) {}
    public void setFont(Font f) {}
    public void updateCursorImmediately() {}
    public boolean requestFocus(Component c, boolean temporary, boolean focusedWindowChangeAllowed, long time,
                                FocusEvent.Cause cause) { return false; }
    public boolean isFocusable() { return false; }
    public Image createImage(int width, int height) { return null; }
    public VolatileImage createVolatileImage(int width, int height) { return null; }
    public GraphicsConfiguration getGraphicsConfiguration() { return null; }
    public boolean handlesWheelScrolling() { return false; }
    public void createBuffers(int count, BufferCapabilities caps) {}
    public Image getBackBuffer() { return null; }
    public void flip(int x1, int y1, int x2, int y2, BufferCapabilities.FlipContents action) {}
    public void destroyBuffers() {}
    public void reparent(ContainerPeer parent) {}
    public boolean isReparentSupported() { return false; }
    public void layout() {}
    public void applyShape(sun.java2d.pipe.Region shape) {}
    public void setZOrder(ComponentPeer above) {}
    public boolean updateGraphicsData(GraphicsConfiguration gc) { return false; }
}
