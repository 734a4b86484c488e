import { createLintConfig } from './scripts/lint/lint-config.js';

export default createLintConfig(import.meta.dirname);
