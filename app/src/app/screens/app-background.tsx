import { color } from '../../ui/tokens/color';

/** A screen whose feature is not built yet: the app background and nothing else. */
export default function AppBackground() {
  return <div style={{ position: 'absolute', inset: 0, background: color.bgApp }} />;
}
