// The Markdown parser is reached through "@lurq/core/markdown" rather than the package's main entry: only the
// screens that draw message text load it, so its tables stay out of the program's first script.
export * from './markdown-nodes.ts';
export * from './parse-markdown.ts';
export * from './table-layout.ts';
export * from './text-bar-chart.ts';
