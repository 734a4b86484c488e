import { ChatRoute } from './chat-route';

export default function GroupChatScreen() {
  return <ChatRoute kind="group" />;
}
