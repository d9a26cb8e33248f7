// jsdom lays nothing out, so it has no scrolling either; the page's calls to it do nothing here.
Element.prototype.scrollIntoView = () => {}
