/* A small GTK 3 program that the live tests click into and read, the same
 * way as the Qt target program and with the same output:
 *
 *   tavelrow-gtk-target [--window-title TEXT] [--at X,Y]
 *
 * Once its window is on screen it prints one JSON line on stdout:
 *   {"event":"shown","pid":N,"title":"...","window":[x,y,w,h],
 *    "frame":[x,y,w,h],"widgets":{"button":[x,y,w,h],...}}
 * with every rectangle in screen coordinates. Each menu that opens (the
 * Options button's popover included) prints
 *   {"event":"menu","title":"File","rect":[...],"items":{"New":[...],...}}
 * Each combo box's list prints the same as event "list", titled "combo",
 * "size" or "long" (80 entries "Entry 00"...); an entry chosen from one
 * prints {"event":"chose","widget":"long","text":"Entry 18"}. A popover
 * prints {"event":"closed","title":"Files"} (its title) when it closes.
 * Clicking the button prints {"event":"clicked","widget":"button"}; the
 * check button prints {"event":"toggled","widget":"checkbox","checked":bool};
 * the Raise button presents the window again and then prints
 * {"event":"presented"}.
 * Commands, one per line on stdin:
 *   geometry        print the "shown" line again, as event "geometry"
 *   focus NAME      give the keyboard focus to a widget named as in "widgets"
 *   dialog [NAME]   open a small dialog over the window (its button over the
 *                   widget NAME) whose Close button closes it (events
 *                   "dialog" and "dialogClosed")
 *   quit            exit (so does the end of stdin)
 */
#include <gtk/gtk.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct {
    const char *name;
    GtkWidget *widget;
} Named;

enum { maxNamed = 32 };

static GtkWidget *window;
static Named named[maxNamed];
static int namedCount;
static GString *pendingInput;
static gboolean shownPrinted;

static void addNamed(const char *name, GtkWidget *widget)
{
    if (namedCount < maxNamed) {
        named[namedCount].name = name;
        named[namedCount].widget = widget;
        ++namedCount;
    }
}

static GtkWidget *findNamed(const char *name)
{
    for (int i = 0; i < namedCount; ++i)
        if (strcmp(named[i].name, name) == 0)
            return named[i].widget;
    return NULL;
}

static void appendString(GString *out, const char *text)
{
    g_string_append_c(out, '"');
    for (const char *p = text; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c == '"' || c == '\\')
            g_string_append_printf(out, "\\%c", c);
        else if (c < 0x20)
            g_string_append_printf(out, "\\u%04x", c);
        else
            g_string_append_c(out, (char)c);
    }
    g_string_append_c(out, '"');
}

static void appendRect(GString *out, int x, int y, int w, int h)
{
    g_string_append_printf(out, "[%d,%d,%d,%d]", x, y, w, h);
}

static void printLine(GString *line)
{
    g_string_append_c(line, '\n');
    fwrite(line->str, 1, line->len, stdout);
    fflush(stdout);
    g_string_free(line, TRUE);
}

/* A widget's rectangle on screen, through the toplevel it sits in (a menu's
 * popup window for menu items). False while it is not on screen. */
static gboolean screenRect(GtkWidget *widget, GdkRectangle *out)
{
    GtkWidget *top = gtk_widget_get_toplevel(widget);
    GdkWindow *topWindow = top ? gtk_widget_get_window(top) : NULL;
    if (!topWindow || !gtk_widget_get_mapped(widget))
        return FALSE;
    int ox = 0, oy = 0, wx = 0, wy = 0;
    gdk_window_get_origin(topWindow, &ox, &oy);
    if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &wx, &wy))
        return FALSE;
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    out->x = ox + wx;
    out->y = oy + wy;
    out->width = a.width;
    out->height = a.height;
    return TRUE;
}

static void appendNamedRect(GString *out, gboolean *first, const char *name, GtkWidget *widget)
{
    GdkRectangle r;
    if (!screenRect(widget, &r))
        return;
    if (!*first)
        g_string_append_c(out, ',');
    *first = FALSE;
    appendString(out, name);
    g_string_append_c(out, ':');
    appendRect(out, r.x, r.y, r.width, r.height);
}

static const char *plainLabel(GtkWidget *menuItem)
{
    const char *label = gtk_menu_item_get_label(GTK_MENU_ITEM(menuItem));
    return label ? label : "";
}

/* The label without its mnemonic underscores and trailing dots. */
static char *itemKey(GtkWidget *menuItem)
{
    GString *key = g_string_new(NULL);
    for (const char *p = plainLabel(menuItem); *p; ++p)
        if (*p != '_')
            g_string_append_c(key, *p);
    while (key->len > 0 && (key->str[key->len - 1] == '.'))
        g_string_truncate(key, key->len - 1);
    if (g_str_has_suffix(key->str, "\xe2\x80\xa6"))
        g_string_truncate(key, key->len - 3);
    return g_string_free(key, FALSE);
}

static void printGeometry(const char *event)
{
    GdkWindow *gdkWindow = gtk_widget_get_window(window);
    if (!gdkWindow)
        return;
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);

    GString *line = g_string_new("{\"event\":");
    appendString(line, event);
    g_string_append_printf(line, ",\"pid\":%d,\"title\":", (int)getpid());
    appendString(line, gtk_window_get_title(GTK_WINDOW(window)));
    g_string_append(line, ",\"window\":");
    appendRect(line, x, y, gtk_widget_get_allocated_width(window),
               gtk_widget_get_allocated_height(window));
    g_string_append(line, ",\"frame\":");
    appendRect(line, frame.x, frame.y, frame.width, frame.height);
    g_string_append(line, ",\"widgets\":{");
    gboolean first = TRUE;
    for (int i = 0; i < namedCount; ++i)
        appendNamedRect(line, &first, named[i].name, named[i].widget);

    /* Menu-bar titles, notebook tabs and the spin button's arrows. */
    GList *items = gtk_container_get_children(GTK_CONTAINER(findNamed("menuBar")));
    for (GList *l = items; l; l = l->next) {
        char *key = itemKey(l->data);
        char *name = g_strconcat("menu.", key, NULL);
        appendNamedRect(line, &first, name, l->data);
        g_free(name);
        g_free(key);
    }
    g_list_free(items);
    GtkNotebook *tabs = GTK_NOTEBOOK(findNamed("tabs"));
    for (int page = 0; page < gtk_notebook_get_n_pages(tabs); ++page) {
        GtkWidget *label = gtk_notebook_get_tab_label(tabs, gtk_notebook_get_nth_page(tabs, page));
        char *name = g_strconcat("tab.", gtk_label_get_text(GTK_LABEL(label)), NULL);
        appendNamedRect(line, &first, name, label);
        g_free(name);
    }
    /* The empty part of the Advanced page, below its controls, while that
     * page is shown. */
    GdkRectangle page, size;
    if (screenRect(findNamed("advancedPage"), &page) && screenRect(findNamed("size"), &size)) {
        const int top = size.y + size.height + 6;
        const int bottom = page.y + page.height - 6;
        if (bottom - top >= 4) {
            g_string_append(line, ",\"advanced.empty\":");
            appendRect(line, page.x + 6, top, page.width - 12, bottom - top);
        }
    }
    /* The first file's row, where a person right-clicks a file. */
    GdkRectangle files;
    if (screenRect(findNamed("files"), &files)) {
        GdkRectangle row;
        GtkTreePath *top = gtk_tree_path_new_first();
        GtkTreeView *view = GTK_TREE_VIEW(findNamed("files"));
        gtk_tree_view_get_background_area(view, top, gtk_tree_view_get_column(view, 0), &row);
        gtk_tree_path_free(top);
        gtk_tree_view_convert_bin_window_to_widget_coords(view, row.x, row.y, &row.x, &row.y);
        g_string_append(line, ",\"file.notes.txt\":");
        appendRect(line, files.x + row.x, files.y + row.y, row.width, row.height);
    }
    /* The arrows are drawn by the spin button itself at its right end, the
     * "+" outermost; a narrow strip inside each is enough to click. */
    GdkRectangle spin;
    if (screenRect(findNamed("spin"), &spin)) {
        const int arrow = spin.height;
        g_string_append(line, ",\"spin.up\":");
        appendRect(line, spin.x + spin.width - arrow / 2 - 2, spin.y, 4, spin.height);
        g_string_append(line, ",\"spin.down\":");
        appendRect(line, spin.x + spin.width - arrow - arrow / 2 - 2, spin.y, 4, spin.height);
    }
    g_string_append(line, "}}");
    printLine(line);
}

/* The start of the line that tells of a popup that came on the screen: the
 * event, the popup's title, the rectangle of its window, and the opening of
 * its items, which the caller adds and closes. */
static GString *popupLine(const char *event, const char *title, GdkWindow *topWindow)
{
    GString *line = g_string_new("{\"event\":");
    appendString(line, event);
    g_string_append(line, ",\"title\":");
    appendString(line, title);
    int x = 0, y = 0;
    gdk_window_get_origin(topWindow, &x, &y);
    g_string_append(line, ",\"rect\":");
    appendRect(line, x, y, gdk_window_get_width(topWindow), gdk_window_get_height(topWindow));
    g_string_append(line, ",\"items\":{");
    return line;
}

static gboolean printMenu(gpointer data)
{
    GtkWidget *menu = data;
    GtkWidget *top = gtk_widget_get_toplevel(menu);
    GdkWindow *topWindow = top ? gtk_widget_get_window(top) : NULL;
    if (!topWindow || !gtk_widget_get_mapped(menu) || gtk_widget_get_allocated_height(menu) <= 1)
        return G_SOURCE_CONTINUE; /* not placed yet: ask again shortly */

    GString *line = popupLine("menu", g_object_get_data(G_OBJECT(menu), "title"), topWindow);
    gboolean first = TRUE;
    GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList *l = items; l; l = l->next) {
        if (!GTK_IS_MENU_ITEM(l->data) || GTK_IS_SEPARATOR_MENU_ITEM(l->data))
            continue;
        char *key = itemKey(l->data);
        appendNamedRect(line, &first, key, l->data);
        g_free(key);
    }
    g_list_free(items);
    g_string_append(line, "}}");
    printLine(line);
    return G_SOURCE_REMOVE;
}

static void onMenuShown(GtkWidget *menu, gpointer unused)
{
    (void)unused;
    g_timeout_add(20, printMenu, menu);
}

static GtkWidget *addMenu(GtkWidget *shell, const char *label, const char *title)
{
    GtkWidget *item = gtk_menu_item_new_with_mnemonic(label);
    GtkWidget *menu = gtk_menu_new();
    g_object_set_data_full(G_OBJECT(menu), "title", g_strdup(title), g_free);
    g_signal_connect(menu, "show", G_CALLBACK(onMenuShown), NULL);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
    return menu;
}

static void addItem(GtkWidget *menu, const char *label)
{
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_mnemonic(label));
}

/* A popover of model buttons, as header bars and file choosers show: GTK
 * draws it inside the window, over the widgets below its button. */
static gboolean printPopover(gpointer data)
{
    GtkWidget *popover = data;
    GdkRectangle rect;
    if (!screenRect(popover, &rect) || rect.height <= 1)
        return G_SOURCE_CONTINUE; /* not placed yet: ask again shortly */

    GString *line = g_string_new("{\"event\":\"menu\",\"title\":");
    appendString(line, g_object_get_data(G_OBJECT(popover), "title"));
    g_string_append(line, ",\"rect\":");
    appendRect(line, rect.x, rect.y, rect.width, rect.height);
    g_string_append(line, ",\"items\":{");
    gboolean first = TRUE;
    GList *items = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(popover))));
    for (GList *l = items; l; l = l->next) {
        char *text = NULL;
        g_object_get(l->data, "text", &text, NULL);
        if (text)
            appendNamedRect(line, &first, text, l->data);
        g_free(text);
    }
    g_list_free(items);
    g_string_append(line, "}}");
    printLine(line);
    return G_SOURCE_REMOVE;
}

static void onPopoverShown(GtkWidget *popover, gpointer unused)
{
    (void)unused;
    g_timeout_add(20, printPopover, popover);
}

static void onPopoverClosed(GtkWidget *popover, gpointer unused)
{
    (void)unused;
    GString *line = g_string_new("{\"event\":\"closed\",\"title\":");
    appendString(line, g_object_get_data(G_OBJECT(popover), "title"));
    g_string_append_c(line, '}');
    printLine(line);
}

static void addModelButton(GtkWidget *box, const char *text, GtkButtonRole role)
{
    GtkWidget *item = gtk_model_button_new();
    g_object_set(item, "text", text, "role", role, NULL);
    gtk_box_pack_start(GTK_BOX(box), item, FALSE, FALSE, 0);
}

/* A popover of two model buttons, printed as a menu once it is placed. */
static GtkWidget *newMenuPopover(GtkWidget *relativeTo, const char *title, const char *first,
                                 GtkButtonRole firstRole, const char *second,
                                 GtkButtonRole secondRole)
{
    GtkWidget *popover = gtk_popover_new(relativeTo);
    g_object_set_data_full(G_OBJECT(popover), "title", g_strdup(title), g_free);
    g_signal_connect(popover, "show", G_CALLBACK(onPopoverShown), NULL);
    g_signal_connect(popover, "closed", G_CALLBACK(onPopoverClosed), NULL);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_set_border_width(GTK_CONTAINER(box), 10);
    addModelButton(box, first, firstRole);
    addModelButton(box, second, secondRole);
    gtk_widget_show_all(box);
    gtk_container_add(GTK_CONTAINER(popover), box);
    gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
    return popover;
}

/* A menu button whose menu is a popover. */
static GtkWidget *buildOptionsButton(void)
{
    GtkWidget *button = gtk_menu_button_new();
    gtk_button_set_label(GTK_BUTTON(button), "Options");
    gtk_menu_button_set_popover(GTK_MENU_BUTTON(button),
                                newMenuPopover(button, "Options", "Rename", GTK_BUTTON_ROLE_NORMAL,
                                               "Show Hidden Files", GTK_BUTTON_ROLE_CHECK));
    addNamed("options", button);
    return button;
}

/* A list of files whose right-click menu is a popover pointing at the
 * click, as GTK's file chooser shows it: it opens on the press, and the
 * popover's edge lies over the point that was pressed. */
static GtkWidget *filesPopover;

static gboolean onFilesPressed(GtkWidget *view, GdkEventButton *event, gpointer unused)
{
    (void)unused;
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY)
        return FALSE;
    int x = 0, y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(view), (int)event->x,
                                                      (int)event->y, &x, &y);
    /* GTK's file chooser points at the text of the row, whose lower edge
     * lies above a press low on the row: the popover then opens over the
     * pressed point. So does this one, pointing just above it. */
    const GdkRectangle at = {x - 20, y - 8, 40, 6};
    gtk_popover_set_pointing_to(GTK_POPOVER(filesPopover), &at);
    gtk_popover_popup(GTK_POPOVER(filesPopover));
    return TRUE;
}

static GtkWidget *buildFiles(void)
{
    GtkListStore *store = gtk_list_store_new(1, G_TYPE_STRING);
    for (const char *const *f = (const char *const[]){"notes.txt", "photo.png", NULL}; *f; ++f)
        gtk_list_store_insert_with_values(store, NULL, -1, 0, *f, -1);
    GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "Name",
                                                gtk_cell_renderer_text_new(), "text", 0, NULL);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    atk_object_set_name(gtk_widget_get_accessible(view), "Files");
    gtk_widget_set_size_request(view, 200, -1);
    g_signal_connect(view, "button-press-event", G_CALLBACK(onFilesPressed), NULL);

    filesPopover = newMenuPopover(view, "Files", "Copy Location", GTK_BUTTON_ROLE_NORMAL,
                                  "Add to Bookmarks", GTK_BUTTON_ROLE_NORMAL);
    addNamed("files", view);
    return view;
}

/* A combo box's list is a menu of its own, in a popup window, whose items
 * show the model's rows in order: printed as a "list" titled by the combo
 * box's name in "widgets", its items by their text. */
static gboolean printComboMenu(gpointer data)
{
    GtkWidget *combo = data;
    GtkWidget *menu = NULL;
    GList *tops = gtk_window_list_toplevels();
    for (GList *l = tops; l && !menu; l = l->next) {
        GtkWidget *child = gtk_bin_get_child(GTK_BIN(l->data));
        if (child && GTK_IS_MENU(child) && gtk_menu_get_attach_widget(GTK_MENU(child)) == combo)
            menu = child;
    }
    g_list_free(tops);
    if (!menu || !gtk_widget_get_mapped(menu) || gtk_widget_get_allocated_height(menu) <= 1) {
        gboolean shown = FALSE;
        g_object_get(combo, "popup-shown", &shown, NULL);
        return shown ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; /* not placed yet */
    }
    GtkWidget *top = gtk_widget_get_toplevel(menu);
    GdkWindow *topWindow = gtk_widget_get_window(top);
    GString *line = popupLine("list", g_object_get_data(G_OBJECT(combo), "name"), topWindow);
    gboolean first = TRUE;
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter row;
    gboolean more = gtk_tree_model_get_iter_first(model, &row);
    GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList *l = items; l && more; l = l->next) {
        if (!GTK_IS_MENU_ITEM(l->data) || GTK_IS_SEPARATOR_MENU_ITEM(l->data))
            continue;
        char *text = NULL;
        gtk_tree_model_get(model, &row, 0, &text, -1);
        if (text)
            appendNamedRect(line, &first, text, l->data);
        g_free(text);
        more = gtk_tree_model_iter_next(model, &row);
    }
    g_list_free(items);
    g_string_append(line, "}}");
    printLine(line);
    return G_SOURCE_REMOVE;
}

static void onComboPopup(GObject *combo, GParamSpec *unused, gpointer name)
{
    (void)unused;
    gboolean shown = FALSE;
    g_object_get(combo, "popup-shown", &shown, NULL);
    g_object_set_data(combo, "name", name);
    if (shown)
        g_timeout_add(20, printComboMenu, combo);
}

static GtkWidget *buildMenuBar(void)
{
    GtkWidget *bar = gtk_menu_bar_new();
    GtkWidget *file = addMenu(bar, "_File", "File");
    addItem(file, "_New");
    addItem(file, "_Open\xe2\x80\xa6");
    GtkWidget *exportMenu = addMenu(file, "_Export", "Export");
    addItem(exportMenu, "_PDF");
    addItem(exportMenu, "_HTML");
    addItem(addMenu(bar, "_Help", "Help"), "_About");
    addNamed("menuBar", bar);
    return bar;
}

static void onClicked(GtkButton *button, gpointer unused)
{
    (void)button;
    (void)unused;
    printLine(g_string_new("{\"event\":\"clicked\",\"widget\":\"button\"}"));
}

/* Brings the window to the front, as a program does to its own window
 * when asked to show something that is already open: GTK asks the display
 * to map the window again, though it is on the screen. */
static void onRaise(GtkButton *button, gpointer unused)
{
    (void)button;
    (void)unused;
    gtk_window_present(GTK_WINDOW(window));
    gdk_display_sync(gdk_display_get_default());
    printLine(g_string_new("{\"event\":\"presented\"}"));
}

static void onToggled(GtkToggleButton *button, gpointer unused)
{
    (void)unused;
    GString *line = g_string_new("{\"event\":\"toggled\",\"widget\":\"checkbox\",\"checked\":");
    g_string_append(line, gtk_toggle_button_get_active(button) ? "true}" : "false}");
    printLine(line);
}

static gboolean drawSwatch(GtkWidget *widget, cairo_t *cr, gpointer unused)
{
    (void)unused;
    cairo_set_source_rgb(cr, 0.78, 0.16, 0.63);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(widget),
                    gtk_widget_get_allocated_height(widget));
    cairo_fill(cr);
    return FALSE;
}

/* A label that names the field after it, as its mnemonic. */
static GtkWidget *labelFor(GtkWidget *field, const char *text, const char *name)
{
    GtkWidget *label = gtk_label_new_with_mnemonic(text);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), field);
    gtk_widget_set_halign(label, GTK_ALIGN_END);
    addNamed(name, label);
    return label;
}

/* Keeps a control at its natural size, so the middle of its rectangle hits
 * the control itself. */
static GtkWidget *natural(GtkWidget *widget)
{
    gtk_widget_set_halign(widget, GTK_ALIGN_START);
    gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
    return widget;
}

/* The notebook's pages hold controls of their own, as a text editor's tabs
 * and a Preferences dialog do. */
static GtkWidget *buildNotesPage(void)
{
    GtkWidget *notes = gtk_text_view_new();
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(notes)), "General settings", -1);
    atk_object_set_name(gtk_widget_get_accessible(notes), "Notes");
    GtkWidget *scroll = gtk_scrolled_window_new(NULL, NULL);
    gtk_container_add(GTK_CONTAINER(scroll), notes);
    addNamed("notes", notes);
    return scroll;
}

/* Prints the entry chosen from a combo box's list. */
static void onComboChanged(GtkComboBox *combo, gpointer name)
{
    GString *line = g_string_new("{\"event\":\"chose\",\"widget\":");
    appendString(line, name);
    g_string_append(line, ",\"text\":");
    char *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(combo));
    appendString(line, text ? text : "");
    g_free(text);
    g_string_append_c(line, '}');
    printLine(line);
}

static GtkWidget *buildAdvancedPage(void)
{
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(box), 6);
    GtkWidget *wrap = gtk_check_button_new_with_label("Wrap lines");
    GtkWidget *size = gtk_combo_box_text_new();
    for (const char *const *c = (const char *const[]){"Small", "Large", NULL}; *c; ++c)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(size), *c);
    gtk_combo_box_set_active(GTK_COMBO_BOX(size), 0);
    gtk_box_pack_start(GTK_BOX(box), natural(wrap), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), natural(size), FALSE, FALSE, 0);
    /* A list longer than the screen, scrolled with the wheel. */
    GtkWidget *longList = gtk_combo_box_text_new();
    for (int i = 0; i < 80; ++i) {
        char text[16];
        g_snprintf(text, sizeof text, "Entry %02d", i);
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(longList), text);
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(longList), 0);
    g_signal_connect(longList, "changed", G_CALLBACK(onComboChanged), "long");
    gtk_box_pack_start(GTK_BOX(box), natural(longList), FALSE, FALSE, 0);
    addNamed("wrap", wrap);
    addNamed("size", size);
    addNamed("long", longList);
    addNamed("advancedPage", box);
    return box;
}

static GtkWidget *buildWidgets(void)
{
    GtkWidget *grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 10);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 10);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 10);

    GtkWidget *button = gtk_button_new_with_label("Save");
    g_signal_connect(button, "clicked", G_CALLBACK(onClicked), NULL);
    GtkWidget *checkbox = gtk_check_button_new_with_label("Remember me");
    g_signal_connect(checkbox, "toggled", G_CALLBACK(onToggled), NULL);
    GtkWidget *toggle = gtk_toggle_button_new_with_label("Bold");
    gtk_grid_attach(GTK_GRID(grid), natural(button), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), natural(checkbox), 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), natural(toggle), 2, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), natural(buildOptionsButton()), 3, 0, 1, 1);
    addNamed("button", button);
    addNamed("checkbox", checkbox);
    addNamed("toggle", toggle);

    GtkWidget *nameField = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(nameField), "Ada Lovelace");
    GtkWidget *passwordField = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(passwordField), FALSE);
    gtk_entry_set_text(GTK_ENTRY(passwordField), "hunter2");
    gtk_grid_attach(GTK_GRID(grid), labelFor(nameField, "_Name:", "nameLabel"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), nameField, 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), labelFor(passwordField, "_Password:", "passwordLabel"), 2, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), passwordField, 3, 1, 1, 1);
    addNamed("nameField", nameField);
    addNamed("passwordField", passwordField);

    GtkWidget *combo = gtk_combo_box_text_new();
    for (const char *const *c = (const char *const[]){"Red", "Green", "Blue", NULL}; *c; ++c)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), *c);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    GtkWidget *spin = gtk_spin_button_new_with_range(1, 99, 1);
    gtk_grid_attach(GTK_GRID(grid), natural(combo), 0, 2, 1, 1);
    GtkWidget *raise = gtk_button_new_with_label("Raise");
    g_signal_connect(raise, "clicked", G_CALLBACK(onRaise), NULL);
    gtk_grid_attach(GTK_GRID(grid), natural(raise), 1, 2, 1, 1);
    addNamed("raise", raise);
    gtk_grid_attach(GTK_GRID(grid), labelFor(spin, "_Copies:", "copiesLabel"), 2, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), natural(spin), 3, 2, 1, 1);
    addNamed("combo", combo);
    addNamed("spin", spin);

    GtkWidget *tabs = gtk_notebook_new();
    gtk_notebook_append_page(GTK_NOTEBOOK(tabs), buildNotesPage(), gtk_label_new("General"));
    gtk_notebook_append_page(GTK_NOTEBOOK(tabs), buildAdvancedPage(), gtk_label_new("Advanced"));
    gtk_widget_set_size_request(tabs, 280, 140);
    GtkWidget *swatch = gtk_drawing_area_new();
    gtk_widget_set_size_request(swatch, 120, 60);
    g_signal_connect(swatch, "draw", G_CALLBACK(drawSwatch), NULL);
    gtk_grid_attach(GTK_GRID(grid), tabs, 0, 3, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), natural(swatch), 2, 3, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), buildFiles(), 0, 4, 2, 1);
    addNamed("tabs", tabs);
    addNamed("swatch", swatch);
    return grid;
}

static gboolean printShown(gpointer unused)
{
    (void)unused;
    printGeometry("shown");
    return G_SOURCE_REMOVE;
}

/* The first frame drawn tells that the window is on screen. */
static gboolean firstDraw(GtkWidget *widget, cairo_t *cr, gpointer unused)
{
    (void)widget;
    (void)cr;
    (void)unused;
    if (!shownPrinted) {
        shownPrinted = TRUE;
        g_idle_add(printShown, NULL);
    }
    return FALSE;
}

/* A small dialog over the window, closed by its own button: printed as
 * event "dialog" titled "Confirm", its button as item "Close", once it is
 * placed; "dialogClosed" when the button closed it. */
static gboolean printDialog(gpointer data)
{
    GtkWidget *dialog = data;
    GtkWidget *close = g_object_get_data(G_OBJECT(dialog), "close");
    if (!gtk_widget_get_visible(dialog))
        return G_SOURCE_REMOVE;
    GdkWindow *topWindow = gtk_widget_get_window(dialog);
    GdkRectangle r;
    if (!topWindow || !screenRect(close, &r))
        return G_SOURCE_CONTINUE;
    GString *line = popupLine("dialog", "Confirm", topWindow);
    appendString(line, "Close");
    g_string_append_c(line, ':');
    appendRect(line, r.x, r.y, r.width, r.height);
    g_string_append(line, "}}");
    printLine(line);
    return G_SOURCE_REMOVE;
}

static void onDialogClose(GtkButton *button, gpointer dialog)
{
    (void)button;
    gtk_widget_destroy(GTK_WIDGET(dialog));
    printLine(g_string_new("{\"event\":\"dialogClosed\"}"));
}

static void openDialog(const char *over)
{
    GtkWidget *dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(dialog), "Confirm");
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(window));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_default_size(GTK_WINDOW(dialog), 240, 120);
    GdkRectangle r;
    GtkWidget *below = over ? findNamed(over) : NULL;
    if (below && screenRect(below, &r)) {
        /* Its button right over that widget's middle. */
        gtk_window_set_gravity(GTK_WINDOW(dialog), GDK_GRAVITY_STATIC);
        gtk_window_move(GTK_WINDOW(dialog), r.x + r.width / 2 - 120, r.y + r.height / 2 - 60);
    } else {
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    }
    GtkWidget *close = gtk_button_new_with_label("Close");
    gtk_widget_set_halign(close, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(close, GTK_ALIGN_CENTER);
    gtk_container_add(GTK_CONTAINER(dialog), close);
    g_object_set_data(G_OBJECT(dialog), "close", close);
    g_signal_connect(close, "clicked", G_CALLBACK(onDialogClose), dialog);
    gtk_widget_show_all(dialog);
    g_timeout_add_full(G_PRIORITY_DEFAULT, 50, printDialog, g_object_ref(dialog), g_object_unref);
}

static void runCommand(const char *text)
{
    gchar **words = g_strsplit(g_strstrip(g_strdup(text)), " ", 0);
    const char *command = words[0] ? words[0] : "";
    if (strcmp(command, "geometry") == 0) {
        printGeometry("geometry");
    } else if (strcmp(command, "focus") == 0 && words[1] && findNamed(words[1])) {
        gtk_window_present(GTK_WINDOW(window));
        gtk_widget_grab_focus(findNamed(words[1]));
        GString *line = g_string_new("{\"event\":\"focused\",\"widget\":");
        appendString(line, words[1]);
        g_string_append_c(line, '}');
        printLine(line);
    } else if (strcmp(command, "dialog") == 0) {
        openDialog(words[1]);
    } else if (strcmp(command, "quit") == 0) {
        gtk_main_quit();
    }
    g_strfreev(words);
}

static gboolean readCommands(GIOChannel *channel, GIOCondition condition, gpointer unused)
{
    (void)unused;
    char buffer[4096];
    const ssize_t n = (condition & G_IO_IN) ? read(g_io_channel_unix_get_fd(channel), buffer, sizeof buffer) : 0;
    if (n <= 0) {
        /* The test that started us is gone: leave nothing behind. */
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }
    g_string_append_len(pendingInput, buffer, n);
    char *end;
    while ((end = memchr(pendingInput->str, '\n', pendingInput->len))) {
        *end = '\0';
        runCommand(pendingInput->str);
        g_string_erase(pendingInput, 0, end - pendingInput->str + 1);
    }
    return G_SOURCE_CONTINUE;
}

int main(int argc, char **argv)
{
    const char *title = "Tavelrow GTK Target";
    int x = 100, y = 80;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--window-title") == 0)
            title = argv[i + 1];
        else if (strcmp(argv[i], "--at") == 0)
            sscanf(argv[i + 1], "%d,%d", &x, &y);
    }
    g_set_prgname("tavelrow-gtk-target");
    gtk_init(NULL, NULL);
    /* Popovers fade and slide in otherwise: a test clicks where they
     * settle. */
    g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, NULL);

    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), title);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 460);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_move(GTK_WINDOW(window), x, y);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), buildMenuBar(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), buildWidgets(), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    g_signal_connect_after(window, "draw", G_CALLBACK(firstDraw), NULL);

    pendingInput = g_string_new(NULL);
    GIOChannel *input = g_io_channel_unix_new(STDIN_FILENO);
    g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, readCommands, NULL);

    for (const char *const *c = (const char *const[]){"combo", "size", "long", NULL}; *c; ++c)
        g_signal_connect(findNamed(*c), "notify::popup-shown", G_CALLBACK(onComboPopup),
                         (gpointer)*c);

    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
